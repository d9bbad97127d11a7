#pragma once

// Makes the screens' own view classes ("ZQSwitchView", "ZQStateView", "QKSteamView") known to
// interface files. Call once before loading a file that names them; calling again is harmless.
void registerScreenViewClasses();
