#pragma once

// Sorts the main screen's size in points into six classes: 0 414x736, 1 375x667, 2 320x568,
// 3 320x480, 4 768x1024 (either orientation), 5 any other size.
class ZQScreenTypeReturn {
public:
    // Logs "width:%.0f height:%.0f" with the main screen's bounds, then returns its class.
    static int currentDevice();
    // The class of a width and height, without logging.
    static int deviceClass(double width, double height);
};
