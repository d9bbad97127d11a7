#pragma once

#include "tools/art/ArtCanvas.h"

#include <filesystem>
#include <string_view>

namespace art {

// The start-up screen's and the information screen's pictures, in the wheel's language: dark
// glass, ice-blue luminous lines, amber accents. Sizes are in points; the interface files
// give the image views the same sizes.

// One of the two logo pieces ("On" | "dix"). The two pictures have the same size; the start-up
// layout puts the left one's centre at half - width / 3 + 10 and the right one's at half + k,
// so each piece is drawn where the word "Ondix", centred on half, puts its letters.
struct LogoPieces {
    std::string_view leftName;
    std::string_view rightName;
    double width;
    double height;
    double k;        // the right piece's offset from half
    double fontSize; // points
};
inline constexpr LogoPieces kLogoPhone{
    "startAnimation_On", "startAnimation_dix", 160.0, 64.0, 30.0, 46.0};
inline constexpr LogoPieces kLogoIPad{
    "startAnimation_On_iPad", "startAnimation_dix_iPad", 280.0, 110.0, 45.0, 80.0};
void drawLogoPiece(ArtCanvas& canvas, const LogoPieces& logo, bool left);

struct Picture {
    std::string_view name;
    double width;
    double height;
};

// "developed by Zenqor".
inline constexpr Picture kCreditPhone{"startupAnimation_developedByZenqor", 240.0, 28.0};
inline constexpr Picture kCreditIPad{"startupAnimation_developedByZenqor_iPad", 360.0, 40.0};
void drawCredit(ArtCanvas& canvas, const Picture& picture);

// The MIDI switch: its thumb (half the switch less 4 points each way) and the track behind it,
// labelled ON (cell 0) and OFF (cell 1).
inline constexpr Picture kSwitchThumb{"switcher", 60.0, 40.0};
inline constexpr Picture kSwitchTrack{"infoSwitchTrack", 128.0, 44.0};
void drawSwitchThumb(ArtCanvas& canvas, const Picture& picture);
void drawSwitchTrack(ArtCanvas& canvas, const Picture& picture);

// Round share buttons, each with its service's mark.
enum class ShareMark { Facebook, Twitter, Weibo };
struct ShareButton {
    Picture picture;
    ShareMark mark;
};
inline constexpr ShareButton kShareButtons[] = {
    {{"infoShareFacebook", 56.0, 56.0}, ShareMark::Facebook},
    {{"infoShareTwitter", 56.0, 56.0}, ShareMark::Twitter},
    {{"infoShareWeibo", 56.0, 56.0}, ShareMark::Weibo},
    {{"infoShareFacebook_iPad", 76.0, 76.0}, ShareMark::Facebook},
    {{"infoShareTwitter_iPad", 76.0, 76.0}, ShareMark::Twitter},
    {{"infoShareWeibo_iPad", 76.0, 76.0}, ShareMark::Weibo},
};
void drawShareButton(ArtCanvas& canvas, const ShareButton& button);

// Glass pills behind the buttons' titles (store pages, done).
inline constexpr Picture kPills[] = {
    {"infoPillButton", 250.0, 44.0},
    {"infoPillButton_iPad", 340.0, 56.0},
    {"infoDoneButton", 120.0, 40.0},
    {"infoDoneButton_iPad", 160.0, 52.0},
};
void drawPill(ArtCanvas& canvas, const Picture& picture);

// Full-window backgrounds of the start-up and information screens, opaque and full-bleed:
// deep glass with the wheel's rings, ticks and twelve sockets, an amber glow where the logo
// stands and a fine grain. The screens' image views fill the window with them (aspect fill),
// so each is drawn for the tallest screen of its interface file.
struct Backdrop {
    Picture picture;
    double logoY;  // points from the top: the glow behind the logo
    double wheelY; // the wheel's centre, as a share of the height
};
inline constexpr Backdrop kBackdrops[] = {
    {{"infoBackdrop", 430.0, 932.0}, 128.0, 0.56},
    {{"infoBackdrop_1024", 1024.0, 1366.0}, 300.0, 0.56},
    {{"startupBackdrop", 430.0, 932.0}, 140.0, 0.50},
    {{"startupBackdrop_iPad", 768.0, 1024.0}, 140.0, 0.50},
};
void drawBackdrop(ArtCanvas& canvas, const Backdrop& backdrop);

// One steam puff: soft, faint white, meant to be added up.
inline constexpr double kSteamSide = 48.0;
inline constexpr std::string_view kSteamFile = "steam-particle3@2x.png";
void drawSteamParticle(ArtCanvas& canvas);

// The app's icon: the wheel, small: a dark disc, a bright rim, twelve sockets and the pointer's
// amber beam to the first. Drawn at each size on its own pixel grid ("OndixIcon_SIZE.png").
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};
void drawIcon(ArtCanvas& canvas, double side);

// Writes every picture above into `folder` at scales 1 and 2 (the steam puff only at 2, as its
// name says); false when one could not be written.
bool renderScreenArt(const std::filesystem::path& folder);

} // namespace art
