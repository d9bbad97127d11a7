#pragma once

// Life-cycle notifications the shell posts on platform::NotificationCenter, with the
// shell's application object (platform::of::Shell::application()) as the sender.
namespace platform::of {

inline constexpr const char* kAppWillResignActiveNotification = "AppWillResignActive";
inline constexpr const char* kAppDidEnterBackgroundNotification = "AppDidEnterBackground";
inline constexpr const char* kAppWillEnterForegroundNotification = "AppWillEnterForeground";
inline constexpr const char* kAppDidBecomeActiveNotification = "AppDidBecomeActive";
inline constexpr const char* kAppDidReceiveMemoryWarningNotification = "AppDidReceiveMemoryWarning";
inline constexpr const char* kAppWillTerminateNotification = "AppWillTerminate";

} // namespace platform::of
