#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class ZQStateView;

// Hosts one MIDI activity indicator, connected by the interface file as "stateView".
class ZQMidiSignalViewController : public ui::ViewController {
public:
    explicit ZQMidiSignalViewController(std::string nibName = {});

    std::shared_ptr<ZQStateView> stateView() const { return stateView_.lock(); }
    void setStateView(const std::shared_ptr<ZQStateView>& view) { stateView_ = view; }

private:
    std::weak_ptr<ZQStateView> stateView_;
};
