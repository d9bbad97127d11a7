#pragma once

// Interface files: JSON view trees in the bundle, "<name>.json", loaded for a controller
// (the file's owner). Layout:
//
// {
//   "owner": "ZQViewController",           // optional, informative
//   "view": {                              // the controller's root view
//     "class": "View",                     // View, ImageView, Label, Button, EmitterView (or
//                                          // UIView, UIImageView, UILabel, UIButton), or an
//                                          // app class registered in ViewClassRegistry
//     "id": "startButton",                 // automation id; defaults to the outlet name
//     "frame": [x, y, w, h],               // points, in the superview
//     "tag": 100,
//     "alpha": 1.0, "hidden": false, "userInteractionEnabled": true,
//     "backgroundColor": [r, g, b, a],     // 0..1, or "#rrggbb" / "#rrggbbaa"
//     "rotation": 30,                      // degrees, clockwise
//     "outlet": "startButton",             // binds this view to the owner's outlet
//     "action": "startButtonAction",       // controls: touch-up-inside -> owner's action
//     "gestures": [ { "type": "pan", "action": "dragAction" } ],
//     "subviews": [ { ...same keys... } ]  // back to front
//     // class keys: Label "text", "fontSize", "bold", "textColor", "textAlignment",
//     // "numberOfLines"; ImageView "image", "contentMode"; Button "title", "titleColor",
//     // "image", "backgroundImage" (each also with "highlighted"/"disabled" prefixes, e.g.
//     // "disabledTitleColor"), "fontSize", "bold", "enabled"; app classes read their own.
//   }
// }
//
// Order of building: each view is created, its frame set, loadProperties() called, then its
// subviews; after the whole tree, outlets are bound, actions and gestures connected, and
// awakeFromInterface() runs on every view (depth first, parents first).
//
// Errors: broken JSON, an unknown class, an outlet or action the owner lacks, or a value of
// the wrong type stop the load with one log line naming the file and the key path (for
// example: interface "X.json": view.subviews[3].class: unknown class "ZQFoo"); the controller
// then gets an empty view as big as the screen. A missing image is only logged: the image view
// stays empty and the load goes on. A text (any string value) holds at most 4,096 characters.

#include "platform/ui/Geometry.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

class View;
class ViewController;

// One node of an interface file, as a view's loadProperties() sees it. Getters return nothing
// when the key is absent; a value of the wrong type records an error (the first one counts)
// and returns nothing.
class InterfaceNode {
public:
    InterfaceNode(const nlohmann::json& json, std::string path, std::string* error);

    bool has(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    // A whole number that fits an int (tags, counts).
    std::optional<int> integer(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    // Texts longer than kMaxTextLength characters are an error: no screen shows that much, and
    // drawing it costs with every character.
    static constexpr long kMaxTextLength = 4096;
    std::optional<std::string> string(std::string_view key) const;
    std::optional<Color> color(std::string_view key) const;
    std::optional<Rect> rect(std::string_view key) const;
    std::optional<Point> point(std::string_view key) const;
    const nlohmann::json& json() const { return json_; }
    // Records an error at this node's key (first one wins).
    void fail(std::string_view key, const std::string& message) const;
    bool failed() const { return error_ && !error_->empty(); }
    const std::string& path() const { return path_; }

private:
    const nlohmann::json& json_;
    std::string path_;
    std::string* error_;
};

// Classes that interface files can name. App classes register once before their files load:
//   ui::ViewClassRegistry::shared().add<ZQKey>("ZQKey");
// or with a static registrar in the class's .cpp (make sure the object file is linked):
//   static const ui::RegisterViewClass<ZQKey> registerZQKey("ZQKey");
class ViewClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<View>()>;

    static ViewClassRegistry& shared();
    void add(std::string name, Factory factory);
    template <class T> void add(std::string name) {
        add(std::move(name), [] { return std::shared_ptr<View>(std::make_shared<T>()); });
    }
    bool contains(std::string_view name) const;
    std::shared_ptr<View> create(std::string_view name) const;

private:
    ViewClassRegistry();
    std::map<std::string, Factory, std::less<>> factories_;
};

template <class T> struct RegisterViewClass {
    explicit RegisterViewClass(const char* name) { ViewClassRegistry::shared().add<T>(name); }
};

class InterfaceLoader {
public:
    struct Result {
        std::shared_ptr<View> view; // nullptr on error
        std::string error;          // the logged line's text, empty on success
    };

    // Loads "<name>.json" from the bundle for `owner` (which may be nullptr: no outlets or
    // actions then). Logs the error itself.
    static Result load(std::string_view name, ViewController* owner);
    // The same from text, `fileName` naming it in the error.
    static Result loadFromString(std::string_view text, std::string_view fileName,
                                 ViewController* owner);
};

} // namespace ui
