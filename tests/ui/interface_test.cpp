// Interface files: building a controller's view tree, its outlets, actions and gestures, and
// the errors that stop a load.

#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// An app class that interface files name, with a key of its own.
class Slot : public ui::View {
public:
    int awakened = 0;
    int number = -1;
    // Calls the base View first, then reads this class's own key. number() yields an optional, so
    // a node without "slotNumber" leaves number at -1.
    void loadProperties(const ui::InterfaceNode& node) override {
        ui::View::loadProperties(node);
        if (auto n = node.number("slotNumber")) {
            number = static_cast<int>(*n);
        }
    }
    // The main test expects 1 here for both the outlet Slot and its nested Slot, so each built
    // view is awakened exactly once.
    void awakeFromInterface() override { ++awakened; }
};

// The owner that interface files bind into. Its constructor registers outlets and actions by name,
// so they exist before view() triggers the load that looks them up.
class Screen : public ui::ViewController {
public:
    // The string names the interface file without its extension. loadLogged writes "<name>.json"
    // and passes <name>, so "Good" loads Good.json from the bundle's resource directory.
    explicit Screen(std::string nib) : ui::ViewController(std::move(nib)) {
        // Each call ties a name used in a file to one of the members below. The loader checks the
        // view's class against the member, so WrongOutletClass fails when it puts a Label into the
        // ImageView-typed logo.
        outlet("startButton", startButton);
        outlet("title", title);
        outlet("logo", logo);
        outlet("slot", slot);
        // The sender is recorded so the button test can check, by address, that the button itself
        // reached the action.
        action("startButtonAction", [this](ui::Object& sender) {
            ++presses;
            lastSender = &sender;
        });
        // The good file's pan gesture on the Slot names this action. A name with no registration
        // stops the load, as the MissingAction case shows.
        action("dragAction", [this](ui::Object&) { ++drags; });
    }
    // The tests expect 1 even after view() is called twice, and even when the file fails to load.
    void viewDidLoad() override { ++loads; }

    std::shared_ptr<ui::Button> startButton;
    // Held weakly, unlike the other outlets; the tree owns the label and the test locks this
    // pointer before use.
    std::weak_ptr<ui::Label> title;
    std::shared_ptr<ui::ImageView> logo;
    std::shared_ptr<Slot> slot;
    int presses = 0;
    int drags = 0;
    int loads = 0;
    ui::Object* lastSender = nullptr;
};

// Builds the long texts the cases need, such as 64000 "a" for LongTitle or 4097 two-byte
// characters for LongText.
std::string repeat(const std::string& unit, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) {
        s += unit;
    }
    return s;
}

// Each node kind the first test checks appears here: an image by name, a label given under the
// class name "UILabel", a button with its own id and an action, and an app Slot carrying its own
// key, a gesture and a nested Slot without an outlet.
const char* kGoodFile = R"({
  "owner": "Screen",
  "view": {
    "class": "View", "frame": [0, 0, 320, 480], "backgroundColor": "#102030",
    "subviews": [
      {"class": "ImageView", "frame": [10, 10, 40, 20], "image": "logo", "outlet": "logo"},
      {"class": "UILabel", "frame": [0, 50, 320, 30], "text": "Ondix", "fontSize": 24,
       "textColor": [1, 1, 1], "textAlignment": "center", "outlet": "title", "tag": 7},
      {"class": "Button", "id": "startButton", "frame": [100, 400, 120, 44], "title": "start",
       "disabledTitleColor": [0.5, 0.5, 0.5, 1], "outlet": "startButton",
       "action": "startButtonAction"},
      {"class": "Slot", "frame": [0, 100, 30, 30], "slotNumber": 3, "outlet": "slot",
       "alpha": 0.5, "hidden": false, "rotation": 90,
       "gestures": [{"type": "pan", "action": "dragAction"}],
       "subviews": [{"class": "Slot", "tag": 12, "userInteractionEnabled": false}]}
    ]
  }
})";

class InterfaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Slot must be registered before any file names it; an unregistered name fails the load,
        // as the UnknownClass case shows with "ZQNoSuch".
        ui::ViewClassRegistry::shared().add<Slot>("Slot");
        dir = UI_TEST_DATA;
        fs::create_directories(dir);
        // Interface files and images are found through the main bundle, so this must run before
        // anything is written or loaded.
        platform::Bundle::main().setResourceDirectory(dir);
        write("Good.json", kGoodFile);
        // A 4 x 2 pixel logo, opaque red; a 2x variant for scale 2 screens.
        unsigned char px[8 * 4];
        for (int i = 0; i < 8; ++i) {
            px[i * 4] = 255;
            px[i * 4 + 1] = 0;
            px[i * 4 + 2] = 0;
            px[i * 4 + 3] = 255;
        }
        // The last argument is the row stride in bytes: 4 pixels x 4 bytes = 16 here, 2 x 4 = 8
        // for the 2x file.
        stbi_write_png((dir + "/logo.png").c_str(), 4, 2, 4, px, 16);
        stbi_write_png((dir + "/logo@2x.png").c_str(), 2, 4, 4, px, 8);
        // Text under a .png name, used by the broken-image test.
        write("notAnImage.png", "this is text");
    }

    static void write(const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name) << text;
    }

    // Loads `text` as "<name>.json" and returns the one logged line (empty when none).
    static std::string loadLogged(const std::string& name, const std::string& text,
                                  std::shared_ptr<Screen>& screen) {
        // The file is written before the controller exists, and the controller loads only in
        // view(), so the stderr capture covers just the load.
        write(name + ".json", text);
        screen = std::make_shared<Screen>(name);
        ::testing::internal::CaptureStderr();
        screen->view();
        return ::testing::internal::GetCapturedStderr();
    }

    // ImagesFollowTheScreenScale changes the scale and fills the cache by name, so each test
    // resets both to avoid inheriting a 2x image.
    void SetUp() override {
        ui::Screen::main().setScale(1.0f);
        ui::Image::clearCache();
    }

    // Static because the static suite setup and write() use it; defined below the class.
    static std::string dir;
};

std::string InterfaceTest::dir;

TEST_F(InterfaceTest, BuildsTheTreeWithPropertiesOutletsActionsAndGestures) {
    auto screen = std::make_shared<Screen>("Good");
    // Constructing a controller does not load its file; view() builds the tree lazily.
    EXPECT_FALSE(screen->isViewLoaded());
    const auto& root = screen->view();
    EXPECT_EQ(screen->loads, 1);
    screen->view();
    EXPECT_EQ(screen->loads, 1) << "the view loads once";
    // The root view links back to the controller that loaded it, which lets touches on a root view
    // reach its controller.
    EXPECT_EQ(root->viewController(), screen.get());
    ASSERT_EQ(root->subviews().size(), 4u);
    // "#102030" is read as bytes over 255: green 0x20 = 32 gives 32 / 255 ≈ 0.1255.
    EXPECT_NEAR(root->backgroundColor().g, 0x20 / 255.0, 1e-6);

    ASSERT_TRUE(screen->logo && screen->logo->image());
    // At scale 1 "logo" resolves to the 4x2 pixel file. The view's frame comes from the file, not
    // from the image's size.
    EXPECT_EQ(screen->logo->image()->pixelWidth(), 4);
    EXPECT_EQ(screen->logo->frame(), (ui::Rect{10, 10, 40, 20}));

    auto title = screen->title.lock();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Ondix");
    EXPECT_EQ(title->fontSize(), 24);
    EXPECT_EQ(title->textAlignment(), ui::TextAlignment::Center);
    // The file gives three components; alpha defaults to 1.
    EXPECT_EQ(title->textColor(), (ui::Color{1, 1, 1, 1}));
    EXPECT_EQ(title->tag(), 7);
    // The label has no "id" key, so its outlet name fills in; the button's explicit id is found by
    // viewWithId below.
    EXPECT_EQ(title->id(), "title") << "the outlet name is the default id";

    ASSERT_TRUE(screen->startButton);
    EXPECT_EQ(screen->startButton->title(), "start");
    EXPECT_EQ(screen->startButton->titleColor(ui::ControlState::Disabled),
              (ui::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(root->viewWithId("startButton"), screen->startButton.get());

    ASSERT_TRUE(screen->slot);
    EXPECT_EQ(screen->slot->number, 3);
    EXPECT_FLOAT_EQ(screen->slot->alpha(), 0.5f);
    // "rotation": 90 is in degrees and is stored as π/2 radians.
    EXPECT_NEAR(screen->slot->transform().rotationAngle(), M_PI / 2, 1e-9);
    EXPECT_EQ(screen->slot->awakened, 1);
    // The nested Slot has no outlet and is reached by its tag 12; it is still awakened and keeps
    // its "userInteractionEnabled": false.
    auto* inner = dynamic_cast<Slot*>(root->viewWithTag(12));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->awakened, 1);
    EXPECT_FALSE(inner->isUserInteractionEnabled());
    ASSERT_EQ(screen->slot->gestureRecognizers().size(), 1u);
    EXPECT_NE(dynamic_cast<ui::PanGestureRecognizer*>(screen->slot->gestureRecognizers()[0].get()),
              nullptr);

    // The button's action reaches the controller with the button as sender.
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 480});
    window->addSubview(root);
    // (160, 420) lies inside the button's frame, x 100..220 and y 400..444. Began and Ended at one
    // point make a tap.
    window->handleTouch(ui::TouchPhase::Began, 0, {160, 420});
    window->handleTouch(ui::TouchPhase::Ended, 0, {160, 420});
    EXPECT_EQ(screen->presses, 1);
    EXPECT_EQ(screen->lastSender, screen->startButton.get());
}

TEST_F(InterfaceTest, ErrorsStopTheLoadWithOneLineNamingFileAndKey) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected; // part of the one logged line
    };
    // A valid root with its closing brace left off, so each case can append its own keys.
    const std::string okRoot = R"("view": {"class": "View", "frame": [0, 0, 10, 10], )";
    // Each expected text must appear within the one logged line, which names the file and the key
    // path that failed, such as view.subviews[1].class. 8.9e82 is whole but is still refused as a
    // tag. 1e400 is refused by the JSON parser itself and reported at "(file)".
    const Case cases[] = {
        {"UnknownClass",
         "{" + okRoot + R"("subviews": [{"class": "View"}, {"class": "ZQNoSuch"}]}})",
         "interface \"UnknownClass.json\": view.subviews[1].class: unknown class \"ZQNoSuch\""},
        {"MissingOutlet", "{" + okRoot + R"("subviews": [{"class": "ImageView", "outlet": "logo"},
                                 {"class": "View", "outlet": "nowhere"}]}})",
         "interface \"MissingOutlet.json\": view.subviews[1].outlet: the owner has no outlet "
         "\"nowhere\""},
        {"WrongOutletClass",
         "{" + okRoot + R"("subviews": [{"class": "Label", "outlet": "logo"}]}})",
         "view.subviews[0].outlet: outlet \"logo\" does not take this class"},
        {"MissingAction",
         "{" + okRoot + R"("subviews": [{"class": "Button", "action": "noSuchAction"}]}})",
         "view.subviews[0].action: the owner has no action \"noSuchAction\""},
        {"BrokenJson", "{" + okRoot + R"("subviews": [ }})", "interface \"BrokenJson.json\": "},
        {"DeepViews",
         [] {
             // Deep enough to exhaust the stack of a loader that follows every level.
             std::string text = R"({"view": )";
             // 100000 levels of "subviews"; the loader stops at depth 64 and reports that instead
             // of descending further.
             for (int i = 0; i < 100000; ++i) {
                 text += R"({"subviews": [)";
             }
             text += "{}";
             for (int i = 0; i < 100000; ++i) {
                 text += "]}";
             }
             return text + "}";
         }(),
         "views nested deeper than 64"},
        {"HugeTag", "{" + okRoot + R"("tag": 8.9e82}})", "view.tag: expects a whole number"},
        {"FractionalLines",
         "{" + okRoot + R"("subviews": [{"class": "Label", "numberOfLines": 1.5}]}})",
         "view.subviews[0].numberOfLines: expects a whole number"},
        {"NumberTooLarge", "{" + okRoot + R"("alpha": 1e400}})",
         "interface \"NumberTooLarge.json\": (file): broken JSON: "},
        {"WrongType", "{" + okRoot + R"("subviews": [{"class": "Label", "text": 5}]}})",
         "view.subviews[0].text: expects a string"},
        // 4,097 two-byte characters: the length counts characters, not bytes. A 64,000-character
        // text took minutes to draw.
        {"LongText",
         "{" + okRoot + R"("subviews": [{"class": "Label", "text": ")" + repeat("\u00e9", 4097) +
             R"("}]}})",
         "interface \"LongText.json\": view.subviews[0].text: text of 4097 characters; at most "
         "4096"},
        {"LongTitle",
         "{" + okRoot + R"("subviews": [{"class": "Button", "title": ")" + repeat("a", 64000) +
             R"("}]}})",
         "view.subviews[0].title: text of 64000 characters"},
        {"BadFrame", R"({"view": {"frame": [0, 0, 10]}})",
         "view.frame: expects [x, y, width, height]"},
        {"NoView", R"({"owner": "Screen"})", "view: missing"},
    };
    // loadLogged builds a fresh Screen for each case, so each one's load and viewDidLoad counts
    // start from zero.
    for (const Case& c : cases) {
        std::shared_ptr<Screen> screen;
        const std::string logged = loadLogged(c.name, c.text, screen);
        EXPECT_NE(logged.find(c.expected), std::string::npos) << c.name << ": " << logged;
        // Exactly one newline: a failure logs a single line, not one line per problem.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << c.name << ": " << logged;
        // An empty view as big as the screen, nothing bound, viewDidLoad still runs.
        ASSERT_TRUE(screen->view()) << c.name;
        // After a failed load the controller still gets an empty view the size of the screen.
        EXPECT_TRUE(screen->view()->subviews().empty()) << c.name;
        EXPECT_EQ(screen->view()->frame(), ui::Screen::main().bounds()) << c.name;
        // MissingOutlet's first subview binds logo before the failing node. It still ends up
        // empty, so a failed load hands no outlet to the owner.
        EXPECT_FALSE(screen->logo) << c.name << ": a failed load binds no outlet";
        EXPECT_EQ(screen->loads, 1) << c.name;
    }

    // A file absent from the bundle is logged too, and the line names it.
    std::shared_ptr<Screen> screen = std::make_shared<Screen>("NotInTheBundle");
    ::testing::internal::CaptureStderr();
    screen->view();
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("NotInTheBundle.json"), std::string::npos);
}

// The longest text a file may hold loads; a label too narrow for it shows the longest prefix,
// cut between characters, that fits with an ellipsis: the same pixels as that prefix drawn
// alone.
TEST_F(InterfaceTest, ALongLabelShowsTheLongestPrefixThatFitsWithAnEllipsis) {
    // One, two and three bytes a character; 4,096 characters in all.
    const std::string unit = "W\xC3\xA9\xE2\x99\xAA i";
    // 4096 / 5 = 819 units of 5 characters (1, 2, 3, 1 and 1 bytes) make 4095 characters; the
    // trailing "W" makes 4096, the limit that LongText passes by one.
    const std::string text = repeat(unit, 4096 / 5) + "W";
    std::shared_ptr<Screen> screen;
    const std::string logged = loadLogged(
        "LongestText",
        R"({"view": {"class": "View", "frame": [0, 0, 200, 30], "subviews": [{"class": "Label",
            "frame": [0, 0, 200, 30], "outlet": "title", "text": ")" +
            repeat(unit, 4096 / 5) + R"(W"}]}})",
        screen);
    // The longest allowed text loads with nothing logged.
    EXPECT_EQ(logged, "");
    auto label = screen->title.lock();
    ASSERT_TRUE(label);
    ASSERT_EQ(label->text(), text);

    // The model: whole characters from the start while text and ellipsis fit the width.
    const std::string ellipsis = "\xE2\x80\xA6";
    std::string prefix;
    // Steps one UTF-8 character at a time. Continuation bytes have top bits 10, which the 0xC0
    // mask turns into 0x80, so next skips them; at the 3-byte character next = i + 3.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
            ++next;
        }
        const std::string longer = text.substr(0, next);
        // Stops at the first prefix that, with the ellipsis, is wider than the 200-point label;
        // prefix keeps the last one that fit.
        if (ui::measureText(longer + ellipsis, label->fontSize(), false).width > 200.0) {
            break;
        }
        prefix = longer;
        i = next;
    }
    // More than 4 bytes shows the model kept a real cut, not an empty or one-character prefix.
    ASSERT_GT(prefix.size(), 4u);

    // Paints into a fresh 200x30 ARGB surface and returns its raw bytes. stride x 30 covers every
    // row, padding included, so the two drawings compare byte for byte.
    auto pixels = [](const std::function<void(cairo_t*)>& paint) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 30);
        cairo_t* cr = cairo_create(surface);
        paint(cr);
        // Flushed before the data is read, so all drawing has reached memory.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        std::string bytes(reinterpret_cast<const char*>(data),
                          static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) * 30);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return bytes;
    };
    const ui::Rect bounds{0, 0, 200, 30};
    const std::string cut = pixels([&](cairo_t* cr) { label->draw(cr, bounds); });
    // The label's drawing must equal the model's prefix plus ellipsis drawn alone: left-aligned,
    // one line, with the label's font size and colour.
    const std::string expected = pixels([&](cairo_t* cr) {
        ui::drawText(cr, prefix + ellipsis, bounds,
                     {label->fontSize(), false, label->textColor(), ui::TextAlignment::Left, 1});
    });
    EXPECT_EQ(cut, expected);
    // Guards against both drawings being blank and therefore equal.
    EXPECT_NE(cut, pixels([](cairo_t*) {})) << "something is drawn";
}

TEST_F(InterfaceTest, AMissingOrBrokenImageIsLoggedAndLeavesTheViewEmpty) {
    std::shared_ptr<Screen> screen;
    const std::string logged = loadLogged("MissingImage", R"({"view": {"subviews": [
        {"class": "ImageView", "image": "noSuchImage", "outlet": "logo"},
        {"class": "ImageView", "image": "notAnImage.png", "tag": 2},
        {"class": "Label", "outlet": "title", "text": "still here"}]}})",
                                          screen);
    // Both images are logged: one name that resolves to nothing, and one file whose content is not
    // an image.
    EXPECT_NE(logged.find("noSuchImage"), std::string::npos) << logged;
    EXPECT_NE(logged.find("notAnImage.png"), std::string::npos) << logged;
    // The image view is still built and bound; only its image is empty.
    ASSERT_TRUE(screen->logo);
    EXPECT_FALSE(screen->logo->image());
    // A bad image does not stop the load; later siblings are still built.
    EXPECT_EQ(screen->title.lock()->text(), "still here") << "the load goes on";
}

TEST_F(InterfaceTest, ImagesFollowTheScreenScale) {
    auto one = ui::Image::named("logo");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->scale(), 1.0f);
    // The size is in points, pixels over scale: 4x2 pixels at scale 1 give 4x2.
    EXPECT_EQ(one->size(), (ui::Size{4, 2}));

    // Cleared first, because "logo" is cached by name and would otherwise return the 1x image.
    ui::Image::clearCache();
    ui::Screen::main().setScale(2.0f);
    auto two = ui::Image::named("logo");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->scale(), 2.0f);
    EXPECT_EQ(two->size(), (ui::Size{1, 2}));
    EXPECT_EQ(ui::Image::named("logo"), two) << "cached by name";

    // An explicit "@2x" name with its extension is taken as it stands.
    auto named = ui::Image::named("logo@2x.png");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->scale(), 2.0f);
    // The first byte is red; at alpha 255, premultiplying leaves it at 255.
    EXPECT_EQ(named->premultipliedRGBA()[0], 255);
}

TEST_F(InterfaceTest, LoadsWithoutAnOwnerOnlyWhenTheFileNeedsNone) {
    // A null owner is accepted here because no node names an outlet or action.
    auto ok = ui::InterfaceLoader::loadFromString(R"({"view": {"subviews": [{"class": "Label"}]}})",
                                                  "Plain.json", nullptr);
    ASSERT_TRUE(ok.view);
    EXPECT_TRUE(ok.error.empty());
    ::testing::internal::CaptureStderr();
    // An outlet with no owner fails the load, and the error text says so.
    auto bad =
        ui::InterfaceLoader::loadFromString(R"({"view": {"outlet": "x"}})", "Owned.json", nullptr);
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(bad.view);
    EXPECT_NE(bad.error.find("no owner"), std::string::npos);
}

} // namespace
