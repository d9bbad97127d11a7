#pragma once

#include "platform/ui/Geometry.h"

#include <string>

// The main screen's choices by screen size: which interface file each screen loads, where
// the note wheel sits, how far the controls turn, and the touch bands that show or hide the
// controls. Each chooser keeps its own test of the height, as the screens differ in them.
namespace MainScreenLayout {

// The hub's interface file for a screen height in points (truncated). A height without a
// file of its own takes the nearest smaller one, or the smallest (logged); above 1024 it
// takes one of ours laid out around the large wheel the editor chooses there (logged).
struct HubFile {
    std::string name;
    bool proLine = false; // 1366 points or more: the " secreen_h >=  1366 " line is printed
};
HubFile hubInterfaceFile(int height);
// Up to 1024 points: the listed height whose layout a screen of `height` takes.
int listedHeight(int height);

// The smallest layout (320 x 480 points): a smaller screen would cut its controls, so the
// app refuses it.
inline constexpr int kSmallestWidth = 320;
inline constexpr int kSmallestHeight = 480;
bool screenHoldsSmallestLayout(int width, int height);

// The wheel editor's interface file by the hub's windowHeight: exactly 1024, above, below.
const char* wheelInterfaceFile(int windowHeight);

// The wheel's offset from its place below the top of the hub's view, by the screen height
// taken as a float.
ui::Point wheelOffset(float height);
// The wheel editor's centre in the hub's view: centred across, its top 42 points down, both
// moved by the offset.
ui::Point wheelCentre(ui::Point offset, double hubWidth, double wheelHeight);

// The heights whose layouts the fallbacks take: the wheel of 1024 points and the tallest
// phone's.
inline constexpr int kPadHeight = 1024;
inline constexpr int kTallestPhoneHeight = 932;

// Degrees the controls turn for a device orientation (2: 180, 3: 90, 4: 270, else 0).
int turnAngle(int deviceOrientation);

// The frame controller's band test: y in GL view pixels, always divided by 3.
bool inFrameBand(float y, float screenHeight);
// The hub's own band test: y in the hub view's points, against that view's height.
bool inHubBand(double y, double viewHeight);

} // namespace MainScreenLayout
