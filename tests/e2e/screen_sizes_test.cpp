// The whole app at every screen height the layouts list, at three common ones between them
// (900, 1080 and 1194 points high), and at four tablets the large wheel does not fit (744x1133,
// 768x1025, 800x1030, 760x1100): no control, label or image lies outside the window; a drag of a
// white key onto a slot changes the row and nothing else; random, info, done and start work; the
// information screen covers the window and the start-up screen, before its fade, has no large
// flat region.

#include "AppRunFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ScreenSize {
    int width;
    int height;
};

constexpr ScreenSize kSizes[] = {
    {320, 480},  {320, 568},  {375, 667},  {414, 736},  {375, 812},   {390, 844}, {393, 852},
    {414, 896},  {428, 926},  {430, 932},  {768, 1024}, {1024, 1366}, {600, 900}, {810, 1080},
    {834, 1194}, {744, 1133}, {768, 1025}, {800, 1030}, {760, 1100},
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

std::optional<Picture> loadPicture(const fs::path& path) {
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &n, 4);
    if (data == nullptr) {
        return std::nullopt;
    }
    p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
    return p;
}

// The largest region of one flat colour, as a share of the picture: the picture is cut into
// 8-pixel cells; a cell is flat when no channel varies by more than 4 in it, and flat cells
// join a region while their mean lies within 6 of the region's first cell.
double largestFlatShare(const Picture& p) {
    constexpr int kCell = 8;
    const int cw = p.width / kCell;
    const int ch = p.height / kCell;
    std::vector<std::array<double, 3>> mean(static_cast<std::size_t>(cw) * ch);
    std::vector<char> flat(mean.size(), 0);
    for (int cy = 0; cy < ch; ++cy) {
        for (int cx = 0; cx < cw; ++cx) {
            int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
            double sum[3] = {0, 0, 0};
            for (int y = cy * kCell; y < (cy + 1) * kCell; ++y) {
                for (int x = cx * kCell; x < (cx + 1) * kCell; ++x) {
                    for (int c = 0; c < 3; ++c) {
                        lo[c] = std::min<int>(lo[c], p.at(x, y)[c]);
                        hi[c] = std::max<int>(hi[c], p.at(x, y)[c]);
                        sum[c] += p.at(x, y)[c];
                    }
                }
            }
            const std::size_t i = static_cast<std::size_t>(cy) * cw + cx;
            flat[i] = hi[0] - lo[0] <= 4 && hi[1] - lo[1] <= 4 && hi[2] - lo[2] <= 4;
            for (int c = 0; c < 3; ++c) {
                mean[i][c] = sum[c] / (kCell * kCell);
            }
        }
    }
    std::vector<char> seen(mean.size(), 0);
    std::size_t largest = 0;
    for (std::size_t start = 0; start < mean.size(); ++start) {
        if (!flat[start] || seen[start]) {
            continue;
        }
        const auto seed = mean[start];
        std::vector<std::size_t> stack{start};
        seen[start] = 1;
        std::size_t count = 0;
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            ++count;
            const int x = static_cast<int>(i % cw);
            const int y = static_cast<int>(i / cw);
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= cw || ny[k] >= ch) {
                    continue;
                }
                const std::size_t j = static_cast<std::size_t>(ny[k]) * cw + nx[k];
                if (seen[j] || !flat[j]) {
                    continue;
                }
                bool close = true;
                for (int c = 0; c < 3; ++c) {
                    close = close && std::abs(mean[j][c] - seed[c]) <= 6.0;
                }
                if (close) {
                    seen[j] = 1;
                    stack.push_back(j);
                }
            }
        }
        largest = std::max(largest, count);
    }
    return mean.empty() ? 1.0 : static_cast<double>(largest) / static_cast<double>(mean.size());
}

class ScreenSizes : public AppRun, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(ScreenSizes, StartInfoAndDoneWorkAndEveryScreenFillsTheWindow) {
    const ScreenSize size = GetParam();
    const std::string screen = std::to_string(size.width) + "x" + std::to_string(size.height);
    const fs::path startUp = out / "startup.png";
    const fs::path info = out / "info.png";
    // Short, in virtual time: the start-up screen on the first frame (before any fade), then
    // once the samples are in a drag of E onto slot 0, random, info, done and start.
    const std::string script =
        "at 0 screenshot " + startUp.string() + "\n" + "at 0.05 wait-loaded\n" + "at 0.1 state " +
        (out / "main.json").string() + "\n" + "at 0.1 drag key4 slot0\n" + "at 0.6 state " +
        (out / "dragged.json").string() + "\n" + "at 0.6 tap randomButton\n" + "at 0.65 state " +
        (out / "random.json").string() + "\n" + "at 0.7 tap infoButton\n" + "at 1.3 screenshot " +
        info.string() + "\n" + "at 1.3 state " + (out / "info.json").string() + "\n" +
        "at 1.35 tap doneButton\n" + "at 1.9 tap startButton\n" + "at 1.95 state " +
        (out / "started.json").string() + "\n" + "at 2.0 quit\n";
    // Scene 1 at every size, so that the runs cost the same everywhere.
    std::ofstream(out / "defaults.json") << R"({"sceneNum": 1})";
    ASSERT_EQ(runScript(script, {"--virtual-time", "--screen", screen}), 0) << stderrText();

    const auto main = readJson(out / "main.json");
    const auto dragged = readJson(out / "dragged.json");
    const auto dealt = readJson(out / "random.json");
    const auto shown = readJson(out / "info.json");
    const auto started = readJson(out / "started.json");
    ASSERT_TRUE(main.is_object() && dragged.is_object() && dealt.is_object() && shown.is_object() &&
                started.is_object())
        << stderrText();
    EXPECT_EQ(main["controlsOutsideWindow"], nlohmann::json::array()) << "main screen";
    EXPECT_EQ(main["infoShown"], false);

    // The drag puts E (pitch class 4) into slot 0 of the empty wheel, and does nothing else: the
    // controls stay, no touch note plays.
    std::vector<int> row(12, -1);
    row[0] = 4;
    EXPECT_EQ(dragged["row"], nlohmann::json(row));
    EXPECT_EQ(dragged["controlsHidden"], false) << "the drag also toggled the controls";
    EXPECT_EQ(dragged["samplerNoteOns"], 0) << "the drag also played a touch note";
    EXPECT_EQ(dragged["controlsOutsideWindow"], nlohmann::json::array());

    // Random deals all twelve keys.
    ASSERT_TRUE(dealt["row"].is_array()) << dealt.dump();
    std::vector<int> deal = dealt["row"].get<std::vector<int>>();
    std::sort(deal.begin(), deal.end());
    EXPECT_EQ(deal, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})) << "random";
    EXPECT_EQ(dealt["controlsHidden"], false);

    EXPECT_EQ(shown["infoShown"], true) << "info did not open";
    EXPECT_EQ(shown["controlsOutsideWindow"], nlohmann::json::array()) << "information screen";
    EXPECT_EQ(started["infoShown"], false) << "done did not close the information screen";
    EXPECT_EQ(started["started"], true) << "start did not start";
    EXPECT_EQ(started["startTitle"], "stop");

    // The information screen's view covers the window.
    const auto frame = shown["infoFrame"];
    ASSERT_TRUE(frame.is_array() && frame.size() == 4) << shown.dump();
    EXPECT_LE(frame[0].get<double>(), 0.5);
    EXPECT_LE(frame[1].get<double>(), 0.5);
    EXPECT_GE(frame[0].get<double>() + frame[2].get<double>(), size.width - 0.5);
    EXPECT_GE(frame[1].get<double>() + frame[3].get<double>(), size.height - 0.5);

    // Pictures: the start-up screen is not a logo on a flat field, and neither is the
    // information screen.
    for (const fs::path& shot : {startUp, info}) {
        SCOPED_TRACE(shot.filename().string());
        const auto picture = loadPicture(shot);
        ASSERT_TRUE(picture) << stderrText();
        EXPECT_LE(largestFlatShare(*picture), 0.25);
    }
}

std::string sizeName(const ::testing::TestParamInfo<ScreenSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(EveryHeight, ScreenSizes, ::testing::ValuesIn(kSizes), sizeName);

} // namespace
