#pragma once

// The whole view layer in one include.
//
// What the shell does with it:
//   start:      ui::Screen::main().setSize({w, h}); ui::Screen::main().setScale(s);
//               auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
//               window->makeKey(); window->setUntakenTouchHandler(...);  // the GL view's touches
//               ui::Compositor compositor;                               // with the context
//               current
//   touches:    window->handleTouch(ui::TouchPhase::Began, id, {xPixels / s, yPixels / s});
//   each frame: ui::Animator::shared().tick(platform::Clock::now());     // completions run here
//               ... the scene draws ...
//               compositor.draw(*window, pixelWidth, pixelHeight, s);
//   memory:     ui::Application::shared().sendMemoryWarning();
//   headless:   ui::Application::shared().setURLOpener(...) to log instead of opening a browser.
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComposeSheet.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Control.h"
#include "platform/ui/EmitterView.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/Responder.h"
#include "platform/ui/StorePage.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
