#pragma once

#include <string>

// Resolves a path of the app's data folder: a relative path is taken inside the bundle.
std::string ofToDataPath(const std::string& path);
