#pragma once
// What a content check asks of a film the content names: a path inside the assets folder, a file
// there, a container the engine's decoder opens and a first picture.
#include <string>

namespace KivUtils::Video {

// Empty when the film would play; else what is wrong with it.
std::string CheckContentFilm(const std::string& path);

}  // namespace KivUtils::Video
