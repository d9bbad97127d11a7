/*
 * Builds a view tree from a JSON interface description and binds it to an owning view controller.
 * loadFromString parses the text and hands the "view" object to TreeBuilder::build, which creates
 * each view through ViewClassRegistry by its "class" name and lets InterfaceNode read typed
 * properties. TreeBuilder::connect then binds outlets, control actions and pan gestures, the root
 * may be resized to the screen, and awake calls awakeFromInterface on every view. All these steps
 * share one error string that keeps only the first failure; any failure gives a result with that
 * message, prefixed with the file name and logged, and no view.
 */
#include "platform/ui/InterfaceLoader.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/EmitterView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace ui {

using Json = nlohmann::json;

// --- InterfaceNode

InterfaceNode::InterfaceNode(const Json& j, std::string path, std::string* error)
    : json_(j), path_(std::move(path)), error_(error) {}

// With a null error_ failures are dropped; a message reads like "view.subviews[0].frame: expects
// [x, y, width, height]".
void InterfaceNode::fail(std::string_view key, const std::string& message) const {
    if (error_ && error_->empty()) {
        *error_ = path_ + "." + std::string(key) + ": " + message;
    }
}

bool InterfaceNode::has(std::string_view key) const {
    return json_.is_object() && json_.contains(key);
}

namespace {

// Arrays, strings and numbers have no keys, so lookups on them report absent instead of throwing.
const Json* find(const Json& j, std::string_view key) {
    if (!j.is_object()) {
        return nullptr;
    }
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<Color> parseColor(const Json& v) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Three numbers leave alpha at 1.
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) {
                return std::nullopt;
            }
            c[i] = v[i].get<float>();
        }
        return Color{c[0], c[1], c[2], c[3]};
    }
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s.size() != 7 && s.size() != 9) {
            return std::nullopt;
        }
        if (s[0] != '#') {
            return std::nullopt;
        }
        float c[4] = {0, 0, 0, 1};
        // "#rrggbb" runs i = 0..2 and "#rrggbbaa" runs i = 0..3; e.g. "#ff8000" gives (1, 128/255,
        // 0, 1).
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            const int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) {
                return std::nullopt;
            }
            c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{c[0], c[1], c[2], c[3]};
    }
    return std::nullopt;
}

// Needs exactly `count` numbers; a missing or extra element, or a non-number among them, gives
// nullopt.
std::optional<std::vector<double>> numbers(const Json& v, std::size_t count) {
    if (!v.is_array() || v.size() != count) {
        return std::nullopt;
    }
    std::vector<double> out;
    for (const auto& e : v) {
        if (!e.is_number()) {
            return std::nullopt;
        }
        out.push_back(e.get<double>());
    }
    return out;
}

} // namespace

// As with every getter here, an absent key is nullopt with no error, while a present key of the
// wrong type also records a failure.
std::optional<double> InterfaceNode::number(std::string_view key) const {
    const Json* v = find(json_, key);
    if (!v) {
        return std::nullopt;
    }
    if (!v->is_number()) {
        fail(key, "expects a number");
        return std::nullopt;
    }
    return v->get<double>();
}

std::optional<int> InterfaceNode::integer(std::string_view key) const {
    const Json* v = find(json_, key);
    if (!v) {
        return std::nullopt;
    }
    // Converting a double out of int's range is undefined: refuse it first.
    const double d = v->is_number() ? v->get<double>() : 0.5;
    if (!(d == std::trunc(d) && d >= std::numeric_limits<int>::min() &&
          d <= std::numeric_limits<int>::max())) {
        fail(key, "expects a whole number");
        return std::nullopt;
    }
    return static_cast<int>(d);
}

std::optional<bool> InterfaceNode::boolean(std::string_view key) const {
    const Json* v = find(json_, key);
    if (!v) {
        return std::nullopt;
    }
    if (!v->is_boolean()) {
        fail(key, "expects true or false");
        return std::nullopt;
    }
    return v->get<bool>();
}

std::optional<std::string> InterfaceNode::string(std::string_view key) const {
    const Json* v = find(json_, key);
    if (!v) {
        return std::nullopt;
    }
    if (!v->is_string()) {
        fail(key, "expects a string");
        return std::nullopt;
    }
    const auto& text = v->get_ref<const std::string&>();
    // Code points: every byte but UTF-8's continuation bytes starts one.
    const auto length = std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    if (length > kMaxTextLength) {
        fail(key, "text of " + std::to_string(length) + " characters; at most " +
                      std::to_string(kMaxTextLength));
        return std::nullopt;
    }
    return text;
}

std::optional<Color> InterfaceNode::color(std::string_view key) const {
    const Json* v = find(json_, key);
    if (!v) {
        return std::nullopt;
    }
    auto c = parseColor(*v);
    if (!c) {
        fail(key, "expects a colour: [r, g, b(, a)] from 0 to 1, or \"#rrggbb(aa)\"");
    }
    // Returns the parse result either way, which is nullopt after a failure.
    return c;
}

std::optional<Rect> InterfaceNode::rect(std::string_view key) const {
    const Json* v = find(json_, key);
    if (!v) {
        return std::nullopt;
    }
    auto n = numbers(*v, 4);
    if (!n) {
        fail(key, "expects [x, y, width, height]");
        return std::nullopt;
    }
    return Rect{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
}

std::optional<Point> InterfaceNode::point(std::string_view key) const {
    const Json* v = find(json_, key);
    if (!v) {
        return std::nullopt;
    }
    auto n = numbers(*v, 2);
    if (!n) {
        fail(key, "expects [x, y]");
        return std::nullopt;
    }
    return Point{(*n)[0], (*n)[1]};
}

// --- ViewClassRegistry

ViewClassRegistry& ViewClassRegistry::shared() {
    static ViewClassRegistry registry;
    return registry;
}

// Each of the first four classes registers under both its plain name and its "UI"-prefixed name;
// EmitterView registers only under its own.
ViewClassRegistry::ViewClassRegistry() {
    for (const char* n : {"View", "UIView"}) {
        add<View>(n);
    }
    for (const char* n : {"ImageView", "UIImageView"}) {
        add<ImageView>(n);
    }
    for (const char* n : {"Label", "UILabel"}) {
        add<Label>(n);
    }
    for (const char* n : {"Button", "UIButton"}) {
        add<Button>(n);
    }
    add<EmitterView>("EmitterView");
}

void ViewClassRegistry::add(std::string name, Factory factory) {
    // Adding a name that already exists replaces its factory.
    factories_[std::move(name)] = std::move(factory);
}

bool ViewClassRegistry::contains(std::string_view name) const {
    return factories_.find(name) != factories_.end();
}

std::shared_ptr<View> ViewClassRegistry::create(std::string_view name) const {
    auto it = factories_.find(name);
    // An unknown name yields nullptr, which build turns into an "unknown class" failure.
    return it == factories_.end() ? nullptr : it->second();
}

// --- InterfaceLoader

namespace {

// node points into the parsed document, so a Built is only valid while loadFromString's doc lives;
// connect and awake run before it returns.
struct Built {
    std::shared_ptr<View> view;
    const Json* node;
    std::string path;
};

class TreeBuilder {
public:
    explicit TreeBuilder(ViewController* owner) : owner_(owner) {}

    std::string error;

    // Views nest a few levels; the bound keeps a hostile file from exhausting the stack.
    static constexpr int kMaxDepth = 64;

    std::shared_ptr<View> build(const Json& node, const std::string& path, int depth = 0) {
        // The root has depth 0, so at most 65 levels of views are accepted.
        if (depth > kMaxDepth) {
            fail(path, "views nested deeper than " + std::to_string(kMaxDepth));
            return nullptr;
        }
        if (!node.is_object()) {
            fail(path, "expects an object");
            return nullptr;
        }
        // A node without "class" becomes a plain View.
        std::string cls = "View";
        if (const Json* c = find(node, "class")) {
            if (!c->is_string()) {
                fail(path + ".class", "expects a string");
                return nullptr;
            }
            cls = c->get<std::string>();
        }
        auto view = ViewClassRegistry::shared().create(cls);
        if (!view) {
            fail(path + ".class", "unknown class \"" + cls + "\"");
            return nullptr;
        }
        InterfaceNode props(node, path, &error);
        // The frame is set before loadProperties, so class properties see the file's frame.
        if (auto frame = props.rect("frame")) {
            view->setFrame(*frame);
        }
        // Checking all three here lets connect call get<std::string> on "outlet" and "action",
        // since any failure stops build before connect runs.
        for (const char* key : {"id", "outlet", "action"}) {
            props.string(key); // type checks
        }
        // "id" wins over "outlet" when both are present.
        if (auto id = props.string("id")) {
            view->setId(*id);
        } else if (auto outlet = props.string("outlet")) {
            view->setId(*outlet);
        }
        view->loadProperties(props);
        // Catches failures from the getters above as well as from loadProperties, since all of
        // them write to error.
        if (!error.empty()) {
            return nullptr;
        }
        // Recorded before the subviews, so built_ is in pre-order: each parent precedes its
        // children, and this fixes the order of binding and awaking.
        built_.push_back({view, &node, path});
        if (const Json* subs = find(node, "subviews")) {
            if (!subs->is_array()) {
                fail(path + ".subviews", "expects an array of views");
                return nullptr;
            }
            for (std::size_t i = 0; i < subs->size(); ++i) {
                auto sub =
                    build((*subs)[i], path + ".subviews[" + std::to_string(i) + "]", depth + 1);
                if (!sub) {
                    // One failing subview fails the whole tree, and loadFromString then discards
                    // it.
                    return nullptr;
                }
                view->addSubview(std::move(sub));
            }
        }
        return view;
    }

    // Outlets, actions and gestures: checked first, so that a broken file binds nothing.
    bool connect() {
        // The pass with commit false checks every view and stops at the first failure; only after
        // it succeeds does the second pass bind.
        for (bool commit : {false, true}) {
            for (const Built& b : built_) {
                if (!connect(b, commit)) {
                    return false;
                }
            }
        }
        return true;
    }

    void awake() {
        for (const Built& b : built_) {
            // Runs after connect, so outlets and actions are already bound when awakeFromInterface
            // is called.
            b.view->awakeFromInterface();
        }
    }

private:
    void fail(const std::string& key, const std::string& message) {
        if (error.empty()) {
            error = key + ": " + message;
        }
    }

    const Action* ownerAction(const std::string& key, const std::string& name) {
        // The pointer refers to the owner's own action; callers copy it when binding.
        const Action* action = owner_ ? owner_->findAction(name) : nullptr;
        if (!action) {
            fail(key, owner_ ? "the owner has no action \"" + name + "\""
                             : "action \"" + name + "\" but the file has no owner");
        }
        return action;
    }

    bool connect(const Built& b, bool commit) {
        const Json& node = *b.node;
        if (const Json* outlet = find(node, "outlet")) {
            const std::string name = outlet->get<std::string>();
            // Outlets need an owner; bindOutlet receives commit, so the first pass only checks.
            if (!owner_) {
                fail(b.path + ".outlet", "outlet \"" + name + "\" but the file has no owner");
                return false;
            }
            switch (owner_->bindOutlet(name, b.view, commit)) {
            case ViewController::BindResult::Bound:
                break;
            case ViewController::BindResult::NoSuchOutlet:
                fail(b.path + ".outlet", "the owner has no outlet \"" + name + "\"");
                return false;
            case ViewController::BindResult::WrongClass:
                fail(b.path + ".outlet", "outlet \"" + name + "\" does not take this class");
                return false;
            }
        }
        if (const Json* actionName = find(node, "action")) {
            const std::string name = actionName->get<std::string>();
            const Action* action = ownerAction(b.path + ".action", name);
            if (!action) {
                return false;
            }
            // Only a Control takes an action, and it is always bound for TouchUpInside.
            auto* control = dynamic_cast<Control*>(b.view.get());
            if (!control) {
                fail(b.path + ".action", "only controls send actions");
                return false;
            }
            if (commit) {
                control->addTarget(*action, ControlEvent::TouchUpInside);
            }
        }
        if (const Json* gestures = find(node, "gestures")) {
            if (!gestures->is_array()) {
                fail(b.path + ".gestures", "expects an array");
                return false;
            }
            for (std::size_t i = 0; i < gestures->size(); ++i) {
                const std::string key = b.path + ".gestures[" + std::to_string(i) + "]";
                const Json& g = (*gestures)[i];
                const Json* type = find(g, "type");
                const Json* actionName = find(g, "action");
                // A gesture entry that isn't an object has no "type" and fails here; "pan" is the
                // only accepted type.
                if (!type || !type->is_string() || type->get<std::string>() != "pan") {
                    fail(key + ".type", "expects \"pan\"");
                    return false;
                }
                if (!actionName || !actionName->is_string()) {
                    fail(key + ".action", "expects the name of an action");
                    return false;
                }
                const Action* action = ownerAction(key + ".action", actionName->get<std::string>());
                if (!action) {
                    return false;
                }
                if (commit) {
                    // Each gesture gets a new PanGestureRecognizer holding a copy of the action.
                    b.view->addGestureRecognizer(std::make_shared<PanGestureRecognizer>(*action));
                }
            }
        }
        return true;
    }

    ViewController* owner_;
    std::vector<Built> built_;
};

InterfaceLoader::Result failure(std::string_view fileName, const std::string& what) {
    InterfaceLoader::Result r;
    // The message names the file, then the failing path; it is logged and returned without a view.
    r.error = "interface \"" + std::string(fileName) + "\": " + what;
    platform::log("%s", r.error.c_str());
    return r;
}

} // namespace

InterfaceLoader::Result InterfaceLoader::loadFromString(std::string_view text,
                                                        std::string_view fileName,
                                                        ViewController* owner) {
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) { // also a number too large for a double
        return failure(fileName, std::string("(file): broken JSON: ") + e.what());
    }
    const Json* root = find(doc, "view");
    // A document that isn't an object also lands here, because find reports no key on it.
    if (!root) {
        return failure(fileName, "view: missing (the file's root view)");
    }
    TreeBuilder builder(owner);
    auto view = builder.build(*root, "view");
    // connect only runs once build has produced the whole tree.
    if (!view || !builder.connect()) {
        return failure(fileName, builder.error);
    }
    // A screen's root view may ask for the whole screen: its subviews then follow their
    // autoresizing from the file's own size to the screen's.
    if (const Json* fills = find(*root, "fillsScreen");
        fills && fills->is_boolean() && fills->get<bool>()) {
        // Applied after the subviews were added, so their autoresizing takes effect; a fillsScreen
        // that isn't a boolean is ignored without an error.
        view->setFrame({{0, 0}, Screen::main().bounds().size});
    }
    // Awaking comes after the final frame, so awakeFromInterface sees the screen-sized root.
    builder.awake();
    Result r;
    r.view = std::move(view);
    return r;
}

InterfaceLoader::Result InterfaceLoader::load(std::string_view name, ViewController* owner) {
    // The ".json" name is used only in messages; the bundle lookup takes the bare name with type
    // "json".
    const std::string file = std::string(name) + ".json";
    const std::string path = platform::Bundle::main().pathForResource(name, "json");
    if (path.empty()) {
        return failure(file, "(file): not in the bundle");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return failure(file, "(file): could not be read");
    }
    std::ostringstream text;
    // Reads the whole file into memory before parsing.
    text << in.rdbuf();
    return loadFromString(text.str(), file, owner);
}

} // namespace ui
