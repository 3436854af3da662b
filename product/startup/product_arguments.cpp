/*
 * Hands out one constant table, built on the first call, so the returned reference stays valid
 * between calls.
 */
#include "product/startup/product_arguments.h"

const std::vector<ProductArgument>& ProductArguments() {
  static const std::vector<ProductArgument> args{
      {"disable_connectivity", "the connectivity check always reports the device as connected"},
      {"--kiosk", "kiosk mode for a child: full screen, desktop keys taken, no links out, quitting only for an adult"},
  };
  return args;
}
