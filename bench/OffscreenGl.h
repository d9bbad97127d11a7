/*
 * Gives a benchmark a hidden SDL window with an OpenGL 2.1 context on the offscreen video driver.
 * The constructor notes whichever window and context were current. The destructor deletes its own
 * context and window, makes the noted pair current again and quits the video subsystem.
 */
#pragma once

#include <SDL2/SDL.h>

// A context of its own, leaving the shell's (if another benchmark made one) as it was.
struct OffscreenGl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_Window* previousWindow = nullptr;
    SDL_GLContext previousContext = nullptr;

    OffscreenGl(int w, int h) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return;
        }
        // Taken before the new context is created, since creating it makes it current.
        previousWindow = SDL_GL_GetCurrentWindow();
        previousContext = SDL_GL_GetCurrentContext();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) {
            context = SDL_GL_CreateContext(window);
        }
    }
    ~OffscreenGl() {
        if (context) {
            SDL_GL_DeleteContext(context);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        if (previousContext) {
            SDL_GL_MakeCurrent(previousWindow, previousContext);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};
