/*
 * Builds the indicator's controller from an interface file and binds its stateView outlet, held
 * weakly.
 */
#include "app/ZQMidiSignalViewController.h"

#include "app/ScreenViewClasses.h"
#include "app/ZQStateView.h"

ZQMidiSignalViewController::ZQMidiSignalViewController(std::string nibName)
    : ui::ViewController(std::move(nibName)) {
    registerScreenViewClasses();
    outlet("stateView", stateView_);
}
