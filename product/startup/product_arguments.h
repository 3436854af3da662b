#pragma once
// The command-line arguments the product itself reads (they pass through the app to
// engine::Application::commandLineArgs()), with one line of help each.
#include <string>
#include <vector>

struct ProductArgument {
  std::string name;
  std::string help;
};

const std::vector<ProductArgument>& ProductArguments();
