#include "app/ScreenViewClasses.h"

#include "app/QKSteamView.h"
#include "app/ZQStateView.h"
#include "app/ZQSwitchView.h"
#include "platform/ui/InterfaceLoader.h"

// Registers the three view classes by name with the shared registry, so that interface files
// naming them can create them.
void registerScreenViewClasses() {
    auto& registry = ui::ViewClassRegistry::shared();
    registry.add<ZQSwitchView>("ZQSwitchView");
    registry.add<ZQStateView>("ZQStateView");
    registry.add<QKSteamView>("QKSteamView");
}
