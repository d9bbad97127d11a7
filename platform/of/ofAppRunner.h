#pragma once

#include "platform/of/ofBaseApp.h"
#include "platform/of/ofWindowSettings.h"

#include <cstdint>
#include <memory>

// The app's entry into the shell, and what the shell measures.

// Opens the window (the shell's options must be configured before). False when impossible.
bool ofCreateWindow(const ofiOSWindowSettings& settings);
// Runs the app until the run ends; takes ownership. Returns the exit status.
int ofRunApp(std::unique_ptr<ofBaseApp> app);

// The GL view's size in its pixels (points times its scale).
int ofGetWidth();
int ofGetHeight();
int ofGetWindowWidth();
int ofGetWindowHeight();

// The measured frame rate (60 before the first frame).
float ofGetFrameRate();
std::uint64_t ofGetFrameNum();
// Seconds between the last two frames.
double ofGetLastFrameTime();
// Seconds since the run started, taken once when the current frame began.
float ofGetElapsedTimef();
std::uint64_t ofGetElapsedTimeMillis();
