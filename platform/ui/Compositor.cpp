/*
 * Composites a view tree into the current OpenGL context with the fixed-function pipeline, caching
 * one texture per image and one per drawn view. draw saves the GL state it touches, sets up a
 * top-left pixel projection and premultiplied blending, and hands off to Impl::drawView. drawView
 * walks the tree depth-first, painting each view's background quad, then its image, particles or
 * Cairo content, then its subviews. Textures are keyed by view or image serial and freed when
 * detail::takeDestroyed reports that serial, or all at once on release or destruction.
 */
#include "platform/ui/Compositor.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/EmitterView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Internal.h"
#include "platform/ui/View.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <cairo.h>

#include <atomic>
#include <cmath>
#include <unordered_map>

namespace ui {

namespace {

std::atomic<int> compositorCount{0};

// Everything draw() changes, apart from texture state (see draw).
constexpr GLbitfield kSavedAttributes = GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT |
                                        GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT | GL_TRANSFORM_BIT |
                                        GL_POLYGON_BIT | GL_LIGHTING_BIT;

// A cached texture records its size in pixels. For view content it also records the content
// version and scale it was drawn at, and these together decide whether the texture can be reused.
struct Texture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
    std::uint64_t version = 0;
    float scale = 0.0f;
};

// Loads an affine transform (points of a view -> window pixels) as the model-view matrix.
void loadTransform(const Transform& t) {
    // Column-major 4x4 form of the affine map x' = a x + c y + tx, y' = b x + d y + ty, with z
    // left unchanged.
    const GLdouble m[16] = {t.a, t.b, 0, 0, t.c, t.d, 0, 0, 0, 0, 1, 0, t.tx, t.ty, 0, 1};
    glLoadMatrixd(m);
}

// Draws r as one textured quad. u1 and v1 let a caller map only part of the texture; by default
// the whole texture spans the rectangle.
void quad(Rect r, float u1 = 1.0f, float v1 = 1.0f) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2d(r.minX(), r.minY());
    glTexCoord2f(u1, 0);
    glVertex2d(r.maxX(), r.minY());
    glTexCoord2f(u1, v1);
    glVertex2d(r.maxX(), r.maxY());
    glTexCoord2f(0, v1);
    glVertex2d(r.minX(), r.maxY());
    glEnd();
}

// The blend is ONE, ONE_MINUS_SRC_ALPHA, so colours must be premultiplied. Colour (1, 0.5, 0, 0.8)
// at alpha 0.5 gives a = 0.4 and sends (0.4, 0.2, 0, 0.4).
void premultipliedColor(Color c, float alpha) {
    const float a = c.a * alpha;
    glColor4f(c.r * a, c.g * a, c.b * a, a);
}

// Leaves the new texture bound, which both upload paths rely on. Linear filtering with edge
// clamping keeps scaled quads from sampling past their borders.
GLuint newTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

} // namespace

struct Compositor::Impl {
    std::unordered_map<std::uint64_t, Texture> content; // by view serial
    std::unordered_map<std::uint64_t, Texture> images;  // by image serial
    Stats* stats = nullptr;
    float scale = 1.0f;

    void purgeDestroyed() {
        for (std::uint64_t serial : detail::takeDestroyed()) {
            for (auto* map : {&content, &images}) {
                if (auto it = map->find(serial); it != map->end()) {
                    glDeleteTextures(1, &it->second.id);
                    map->erase(it);
                }
            }
        }
    }

    void releaseAll() {
        for (auto* map : {&content, &images}) {
            for (auto& [serial, tex] : *map) {
                glDeleteTextures(1, &tex.id);
            }
            map->clear();
        }
    }

    const Texture& imageTexture(const Image& image) {
        // Uploaded once per image serial and never compared again, so an image's pixels are
        // treated as fixed. A cache hit only binds the texture.
        Texture& tex = images[image.serial()];
        if (tex.id == 0) {
            tex.id = newTexture();
            tex.width = image.pixelWidth();
            tex.height = image.pixelHeight();
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tex.width, tex.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image.premultipliedRGBA().data());
            ++stats->contentRedraws;
        } else {
            glBindTexture(GL_TEXTURE_2D, tex.id);
        }
        return tex;
    }

    // The view's Cairo content, redrawn only when it, its size or the scale changed.
    const Texture* contentTexture(View& view) {
        const Rect b = view.bounds();
        // Sizes round up so partial pixels are covered: 100.3 points at scale 2 gives 201 pixels.
        // Empty or negative bounds draw nothing and leave any older texture in place.
        const int w = static_cast<int>(std::ceil(b.width() * scale));
        const int h = static_cast<int>(std::ceil(b.height() * scale));
        if (w <= 0 || h <= 0) {
            return nullptr;
        }
        Texture& tex = content[view.serial()];
        if (tex.id != 0 && tex.version == view.contentVersion() && tex.scale == scale &&
            tex.width == w && tex.height == h) {
            glBindTexture(GL_TEXTURE_2D, tex.id);
            return &tex;
        }
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        // Scaling and then translating maps the bounds' origin to pixel (0, 0). This lets views
        // whose bounds do not start at zero still draw from the texture's corner.
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -b.minX(), -b.minY());
        view.draw(cr, b);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        if (tex.id == 0) {
            tex.id = newTexture();
        } else {
            glBindTexture(GL_TEXTURE_2D, tex.id);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Cairo's stride is in bytes and may include padding. Dividing by 4 bytes per pixel gives
        // the row length in pixels that GL expects, and the row length is reset to 0 right after
        // the upload.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, cairo_image_surface_get_stride(surface) / 4);
        // Cairo's ARGB32 is native-endian premultiplied: B, G, R, A bytes on little-endian.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     cairo_image_surface_get_data(surface));
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        cairo_surface_destroy(surface);
        tex.width = w;
        tex.height = h;
        tex.version = view.contentVersion();
        tex.scale = scale;
        ++stats->contentRedraws;
        return &tex;
    }

    void drawParticles(EmitterView& emitter, const Transform& world, float alpha) {
        emitter.advance(platform::Clock::now());
        if (emitter.particles().empty()) {
            return;
        }
        // Additive mode adds particle colour onto what lies beneath. The premultiplied blend is
        // restored at the end in either mode.
        if (emitter.renderMode() == EmitterRenderMode::Additive) {
            glBlendFunc(GL_ONE, GL_ONE);
        }
        glEnable(GL_TEXTURE_2D);
        for (const auto& p : emitter.particles()) {
            const auto& image = p.cell->contents;
            if (!image) {
                continue;
            }
            imageTexture(*image);
            const Size s = image->size();
            const double scale = EmitterView::displayScale(p);
            const double w = s.width * scale, h = s.height * scale;
            const Transform local = Transform::rotation(p.angle).then(
                Transform::translation(p.position.x, p.position.y));
            // Each particle turns about its own centre, moves to its position in the emitter's
            // bounds, and then takes the view's world transform.
            loadTransform(local.then(world));
            const Color c = p.cell->color;
            premultipliedColor({c.r, c.g, c.b, EmitterView::displayAlpha(p)}, alpha);
            quad({-w * 0.5, -h * 0.5, w, h});
        }
        glDisable(GL_TEXTURE_2D);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    void drawView(View& view, const Transform& parentWorld, float parentAlpha) {
        if (view.isHidden()) {
            return;
        }
        const float alpha = parentAlpha * view.presentationAlpha();
        // Below 1/512 the view would change a pixel by less than half an 8-bit step. Such views
        // are skipped together with their whole subtree, as hidden views are.
        if (alpha <= 1.0f / 512.0f) {
            return;
        }
        const Rect b = view.bounds();
        const Point c = view.presentationCenter();
        // Transforms turn about the bounds' centre. The chain moves the centre to the origin,
        // applies the presentation transform, and then places the view at its presentation centre
        // in the parent.
        const Transform local = Transform::translation(-b.center().x, -b.center().y)
                                    .then(view.presentationTransform())
                                    .then(Transform::translation(c.x, c.y));
        const Transform world = local.then(parentWorld);
        ++stats->viewsDrawn;

        const Color bg = view.presentationBackgroundColor();
        if (bg.a > 0.0f) {
            loadTransform(world);
            premultipliedColor(bg, alpha);
            quad(b);
        }
        // A view draws at most one kind of content. An image view without an image falls through
        // to the later branches.
        if (auto* imageView = dynamic_cast<ImageView*>(&view); imageView && imageView->image()) {
            glEnable(GL_TEXTURE_2D);
            imageTexture(*imageView->image());
            loadTransform(world);
            premultipliedColor(Color::white(), alpha);
            quad(imageView->imageRect());
            glDisable(GL_TEXTURE_2D);
        } else if (auto* emitter = dynamic_cast<EmitterView*>(&view)) {
            drawParticles(*emitter, world, alpha);
        } else if (view.drawsContent()) {
            glEnable(GL_TEXTURE_2D);
            if (contentTexture(view)) {
                loadTransform(world);
                premultipliedColor(Color::white(), alpha);
                quad(b);
            }
            glDisable(GL_TEXTURE_2D);
        }
        // Subviews draw after their parent, so later subviews cover earlier ones and all of them
        // cover the parent.
        for (const auto& sub : view.subviews()) {
            drawView(*sub, world, alpha);
        }
    }
};

Compositor::Compositor() : impl_(std::make_unique<Impl>()) {
    impl_->stats = &stats_;
    // The first live compositor turns on collection of destroyed serials and the last one turns it
    // off. Serials are therefore queued only while some cache may hold them.
    if (compositorCount++ == 0) {
        detail::setCollectDestroyed(true);
    }
}

Compositor::~Compositor() {
    impl_->releaseAll();
    if (--compositorCount == 0) {
        detail::setCollectDestroyed(false);
    }
}

void Compositor::releaseTextures() {
    impl_->releaseAll();
}

void Compositor::draw(View& root, int pixelWidth, int pixelHeight, float scale) {
    // Stats are cleared before the size check, so a skipped frame reports zero.
    stats_.viewsDrawn = 0;
    stats_.contentRedraws = 0;
    if (pixelWidth <= 0 || pixelHeight <= 0 || scale <= 0.0f) {
        return;
    }
    impl_->scale = scale;
    impl_->purgeDestroyed();

    // Texture state is saved by hand: pushing GL_TEXTURE_BIT copies every texture object of
    // every unit in Mesa, which costs more than the whole frame of views.
    GLint program = 0, activeTexture = 0, boundTexture = 0, envMode = 0;
    // The program and active unit are read before anything changes. The binding and environment
    // mode belong to a texture unit, so they are read only after unit 0 is selected.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glPushAttrib(kSavedAttributes);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom and top are swapped so y grows downward in pixels, matching view coordinates. The
    // root transform then scales points into those pixels.
    glOrtho(0, pixelWidth, pixelHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();

    glViewport(0, 0, pixelWidth, pixelHeight);
    for (GLenum cap :
         {GL_DEPTH_TEST, GL_LIGHTING, GL_CULL_FACE, GL_FOG, GL_ALPHA_TEST, GL_STENCIL_TEST,
          GL_SCISSOR_TEST, GL_COLOR_MATERIAL, GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D,
          GL_TEXTURE_CUBE_MAP, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_POLYGON_SMOOTH, GL_DITHER}) {
        glDisable(cap);
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    impl_->drawView(root, Transform::scale(scale, scale), 1.0f);
    stats_.texturesCached = impl_->content.size() + impl_->images.size();

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    // Unit 0's binding and mode are restored while unit 0 is still active. Popping the attributes
    // then restores the matrix mode and enables, and only after that is the saved unit made active
    // again.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    glPopClientAttrib();
    glPopAttrib();
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glUseProgram(static_cast<GLuint>(program));
}

} // namespace ui
