#pragma once
// Showing finished frames in a window. The thread that owns the frame loop
// hands each frame to present(), from any thread; the frame writes itself
// into one of three buffers, in the channel order the texture takes
// fastest, and the main thread is woken, which uploads the newest frame
// into a streaming texture (under SDL's software renderer the buffers are
// textures themselves) and shows it. The picture keeps its proportions:
// scaled with nearest pixels to the largest size that fits the window, with
// black bars on the two sides that are left over (full screen covers the
// desktop without changing the display mode). Vertical sync only keeps the
// main thread's presents from tearing: the thread that hands frames over
// never waits for the display, so the game's own timer alone sets its
// speed, whatever the refresh rate.
//
// Only the main thread opens, closes and draws; SDL is initialised for
// video by the presenter itself when nobody has done it yet.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/frame_source.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace plat {

struct PresenterOptions {
    std::string titleUtf8;
    int width = 640; // the frame's size, and the window's
    int height = 480;
    bool fullscreen = false;
    bool vsync = false;
    bool hidden = false;
    std::uint32_t sdlWindowId = 0; // show in this existing window instead of a new one
};

class Presenter {
public:
    Presenter() = default;
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Main thread: makes (or takes) the window, its renderer and texture.
    bool open(const PresenterOptions& options);
    // Main thread: releases them (a window made here is destroyed).
    void close();

    // Any thread: hands over a frame and returns at once; the main thread
    // shows the newest one handed over. A frame equal to the newest one
    // counts as shown without waking the main thread (a paused game draws
    // the same picture sixty times a second); while frames keep changing,
    // only every so often is one compared, and a frame with the newest
    // one's token is not read at all. False for a frame of the wrong size or
    // when the presenter is closed; otherwise `unchanged`, when given, says
    // whether the frame was found to be the newest one's picture.
    bool present(const FrameSource& frame, bool* unchanged = nullptr);
    // The same for a frame held as 0x00RRGGBB pixels.
    bool present(const std::uint32_t* xrgb, int width, int height);

    // Main thread: shows the newest frame handed over, if any; true when one
    // was shown. The main thread's pump calls it.
    bool service();
    // Main thread: shows the last frame again (the window was uncovered).
    void represent();
    // Main thread: the window's picture as 0x00RRGGBB (what the player sees).
    bool readPixels(std::vector<std::uint32_t>& out, int& width, int& height);

    // Main thread: something drawn over every frame shown until it is
    // removed (a dialog); empty removes it. Returns the one it replaces.
    std::function<void(SDL_Renderer*)> setOverlay(std::function<void(SDL_Renderer*)> overlay);

    // Frames shown so far.
    std::uint64_t framesShown() const;
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    // The frame with its bars, drawn but not yet presented.
    void compose();
    void draw();
    // Makes the texture in the pixel layout the renderer uploads fastest.
    bool makeTexture();
    // With SDL's software renderer, the three buffers are textures kept
    // locked and written in place, in the window's channel order, so that
    // the main thread draws a frame without copying it first; false
    // otherwise (one texture is made then).
    bool makeTexturesWrittenInPlace();
    void destroyTexturesWrittenInPlace();
    // Main thread: the texture that holds the frame shown.
    SDL_Texture* shownTexture() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr; // the shown buffer is uploaded into it
    SDL_Texture* inPlace_[3] = {};   // or the buffers are these textures
    bool ownsWindow_ = false;
    bool ownsVideo_ = false;
    ChannelOrder order_ = ChannelOrder::Xrgb; // what the texture holds
    int width_ = 0, height_ = 0;

    // Three buffers: the producer's, the newest complete one, the consumer's.
    // A buffer is a locked texture's memory or one of owned_.
    mutable std::mutex lock_;
    std::condition_variable written_;
    std::vector<std::uint32_t> owned_[3];
    std::uint32_t* buffers_[3] = {};
    int writers_ = 0;    // frames being written into a buffer outside the lock
    int uncompared_ = 0; // frames still to be taken as changed without comparing
    int writing_ = 0, ready_ = 1, reading_ = 2;
    bool fresh_ = false;
    bool haveFrame_ = false; // a frame has been handed over since opening
    FrameToken newest_;      // the newest frame's token
    bool open_ = false;
    std::function<void(SDL_Renderer*)> overlay_; // main thread only
    std::uint64_t handedOver_ = 0;
    std::uint64_t shown_ = 0;
};

} // namespace plat
