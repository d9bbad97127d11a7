#pragma once

#include "platform/of/ofColor.h"
#include "platform/of/ofNode.h"

// A fixed-function light (one of GL's eight). While enabled, its position is given to GL
// under the model-view matrix current when it is set, as the fixed-function pipeline wants.
class ofLight : public ofNode {
public:
    ofLight();
    ~ofLight() override;
    ofLight(const ofLight&) = delete;
    ofLight& operator=(const ofLight&) = delete;

    // Switches lighting on and this light with it.
    void enable();
    void disable();
    bool getIsEnabled() const { return enabled_; }

    void setPointLight() { directional_ = false; }
    void setDirectional() { directional_ = true; }
    bool getIsPointLight() const { return !directional_; }

    void setAmbientColor(const ofFloatColor& c);
    void setDiffuseColor(const ofFloatColor& c);
    void setSpecularColor(const ofFloatColor& c);

    // GL's light number, or -1 when all eight were taken (the light then does nothing).
    int getLightID() const { return slot_; }

protected:
    void onPositionChanged() override;

private:
    void applyColours() const;

    int slot_ = -1;
    bool enabled_ = false;
    bool directional_ = false;
    ofFloatColor ambient_{0.0f, 0.0f, 0.0f, 1.0f};
    ofFloatColor diffuse_{1.0f, 1.0f, 1.0f, 1.0f};
    ofFloatColor specular_{1.0f, 1.0f, 1.0f, 1.0f};
};
