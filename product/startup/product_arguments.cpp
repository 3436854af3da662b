/*
 * The table is built on the first call and shared by reference afterwards.
 */
#include "product/startup/product_arguments.h"

const std::vector<ProductArgument>& ProductArguments() {
  static const std::vector<ProductArgument> args{
      {"disable_connectivity", "the connectivity check always reports the device as connected"},
  };
  return args;
}
