// Wraps a framebuffer with an RGBA8 texture as its colour attachment and a 24-bit depth
// renderbuffer. allocate() releases any earlier buffers and builds new ones, restoring the
// caller's texture and framebuffer bindings; if the framebuffer is incomplete, everything is left
// at zero. begin() and end() redirect drawing into the buffer and then restore the previous
// framebuffer, viewport and both matrix stacks. draw() and readPixels() use the contents
// afterwards. The define must precede the GL headers so that the framebuffer functions are
// declared.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/of/ofFbo.h"

#include "platform/foundation/Log.h"
#include "platform/of/ofGraphics.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <vector>

ofFbo::~ofFbo() {
    release();
}

void ofFbo::release() {
    // A buffer still being drawn into is ended first, so the saved framebuffer, viewport and
    // stacks are restored before the names go.
    if (inside_) {
        end();
    }
    if (fbo_ != 0) {
        glDeleteFramebuffers(1, &fbo_);
    }
    if (depth_ != 0) {
        glDeleteRenderbuffers(1, &depth_);
    }
    if (texture_ != 0) {
        glDeleteTextures(1, &texture_);
    }
    fbo_ = depth_ = texture_ = 0;
    width_ = height_ = 0;
}

void ofFbo::allocate(int width, int height, int internalFormat, int numSamples) {
    release();
    if (width <= 0 || height <= 0) {
        platform::log("ofFbo: cannot allocate %dx%d", width, height);
        return;
    }
    // Other formats and multisampling are not honoured: the request is logged, and a plain RGBA8
    // buffer is made anyway.
    if (internalFormat != GL_RGBA || numSamples > 0) {
        platform::log("ofFbo: format 0x%x with %d samples drawn as plain RGBA", internalFormat,
                      numSamples);
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Puts back the caller's texture binding, which creating the texture replaced.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));

    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The previous framebuffer is rebound before the status is judged, so either outcome leaves
    // the binding as it was.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        platform::log("ofFbo: %dx%d buffer incomplete (0x%x)", width, height, status);
        // release() zeroes the names and size, so begin, draw and readPixels then do nothing.
        release();
        return;
    }
    width_ = width;
    height_ = height;
}

void ofFbo::begin(bool setupScreen) {
    // A nested begin is ignored rather than saving over the outer call's state.
    if (fbo_ == 0 || inside_) {
        return;
    }
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFbo_);
    glGetIntegerv(GL_VIEWPORT, savedViewport_);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    // Without screen setup, the caller's pushed matrices stay loaded, drawn into a viewport of the
    // buffer's size.
    if (setupScreen) {
        ofSetupScreenPerspective(static_cast<float>(width_), static_cast<float>(height_));
    }
    inside_ = true;
}

void ofFbo::end() {
    if (!inside_) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFbo_));
    glViewport(savedViewport_[0], savedViewport_[1], savedViewport_[2], savedViewport_[3]);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    inside_ = false;
}

void ofFbo::draw(float x, float y, float width, float height) const {
    if (texture_ == 0) {
        return;
    }
    // Saves enable and texture state, so the texture enable and binding are undone afterwards.
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The buffer's first row is the bottom of what was drawn into it with y down.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x, y);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x + width, y);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x + width, y + height);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x, y + height);
    glEnd();
    glPopAttrib();
}

bool ofFbo::readPixels(std::uint8_t* rgba) const {
    if (fbo_ == 0) {
        return false;
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Tight packing, so each row is exactly width × 4 bytes, matching the row copy below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const size_t row = static_cast<size_t>(width_) * 4;
    // rgba must hold width × height × 4 bytes. GL returns the bottom row first, and the loop
    // reverses the rows so that rgba starts at the top; for a height of 4, output row 0 comes from
    // GL row 3.
    std::vector<std::uint8_t> flipped(row * static_cast<size_t>(height_));
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    for (int y = 0; y < height_; ++y) {
        std::memcpy(rgba + row * static_cast<size_t>(y),
                    flipped.data() + row * static_cast<size_t>(height_ - 1 - y), row);
    }
    return true;
}
