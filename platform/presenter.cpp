#include "platform/presenter.h"

#include <SDL.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/frame_copy.h"
#include "platform/message_loop.h"
#include "platform/window_renderer.h"
#include "platform/x_window_hints.h"

namespace plat {
namespace {

// Uploads of each pixel order timed when a texture is made; the quickest
// counts, so that a time slice lost to another thread does not.
constexpr int kProbeUploads = 3;

// Frames handed over without comparing them after one found changed: a
// picture that stops changing is drawn again at most this many times.
constexpr int kFramesTakenAsChanged = 15;

// The presenters the main thread serves, registered once as a service.
std::mutex g_RegistryLock;
std::vector<Presenter*> g_Presenters;

void serveAll()
{
    std::vector<Presenter*> presenters;
    {
        std::lock_guard guard(g_RegistryLock);
        presenters = g_Presenters;
    }
    for (Presenter* p : presenters)
        p->service();
}

void enroll(Presenter* p)
{
    static std::once_flag registered;
    std::call_once(registered, [] { addMainThreadService(serveAll); });
    std::lock_guard guard(g_RegistryLock);
    g_Presenters.push_back(p);
}

void leave(Presenter* p)
{
    std::lock_guard guard(g_RegistryLock);
    std::erase(g_Presenters, p);
}

} // namespace

Presenter::~Presenter()
{
    close();
}

bool Presenter::open(const PresenterOptions& o)
{
    close();
    if (o.width <= 0 || o.height <= 0) return false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        ownsVideo_ = true;
    }
    if (o.sdlWindowId) {
        window_ = SDL_GetWindowFromID(o.sdlWindowId);
    } else {
        // Shown once its renderer is made: an OpenGL renderer makes the
        // window anew, and a close asked of the first one would be lost.
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(o.titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        ownsWindow_ = window_ != nullptr;
    }
    if (!window_) {
        close();
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    renderer_ = createWindowRenderer(window_, o.vsync);
    if (!renderer_) {
        close();
        return false;
    }
    if (ownsWindow_) {
        // After the renderer, which may have made the window anew.
        detail::writeTitleForX(window_, o.titleUtf8.c_str());
        if (!o.fullscreen) detail::offerFixedSizeForX(window_);
    }
    if (ownsWindow_ && !o.hidden) SDL_ShowWindow(window_);
    SDL_RenderSetLogicalSize(renderer_, o.width, o.height);
    width_ = o.width;
    height_ = o.height;
    if (!makeTexturesWrittenInPlace()) {
        if (!makeTexture()) {
            close();
            return false;
        }
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    }
    {
        std::lock_guard guard(lock_);
        for (int i = 0; i < 3; ++i) {
            if (inPlace_[i]) continue;
            owned_[i].assign(static_cast<std::size_t>(width_) * height_, 0);
            buffers_[i] = owned_[i].data();
        }
        fresh_ = false;
        haveFrame_ = false;
        newest_ = FrameToken{};
        uncompared_ = 0;
        open_ = true;
    }
    enroll(this);
    draw();
    return true;
}

bool Presenter::makeTexture()
{
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    const auto takes = [&](Uint32 format) {
        return std::find(info.texture_formats, info.texture_formats + info.num_texture_formats,
                         format) != info.texture_formats + info.num_texture_formats;
    };
    const auto make = [&](Uint32 format) {
        return SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    };
    order_ = ChannelOrder::Xrgb;
    texture_ = make(SDL_PIXELFORMAT_RGB888);
    if (!texture_ || !takes(SDL_PIXELFORMAT_RGB888) || !takes(SDL_PIXELFORMAT_BGR888))
        return texture_ != nullptr;
    // A driver may store either order and convert the other on every upload
    // (a software one then spends more on that than on the rest of the
    // frame): a few uploads of each tell which it stores.
    SDL_Texture* swapped = make(SDL_PIXELFORMAT_BGR888);
    if (!swapped) return true;
    const std::vector<std::uint32_t> probe(static_cast<std::size_t>(width_) * height_, 0);
    const auto uploadTicks = [&](SDL_Texture* texture) {
        Uint64 best = ~Uint64{0};
        for (int i = 0; i < kProbeUploads; ++i) {
            const Uint64 start = SDL_GetPerformanceCounter();
            SDL_UpdateTexture(texture, nullptr, probe.data(),
                              width_ * static_cast<int>(sizeof(std::uint32_t)));
            best = std::min(best, SDL_GetPerformanceCounter() - start);
        }
        return best;
    };
    const Uint64 plain = uploadTicks(texture_), flipped = uploadTicks(swapped);
    // Swapping costs the producer a little more than a copy: worth it only
    // when the upload is much cheaper.
    if (flipped * 2 < plain) {
        SDL_DestroyTexture(texture_);
        texture_ = swapped;
        order_ = ChannelOrder::Xbgr;
    } else {
        SDL_DestroyTexture(swapped);
    }
    return true;
}

bool Presenter::makeTexturesWrittenInPlace()
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name ||
        std::string_view(info.name) != "software")
        return false;
    // SDL's software renderer keeps a texture's pixels in memory of its own,
    // hands that memory out to lock and draws from it whether locked or
    // not: locked once, a texture is a buffer the producer writes into. In
    // the window's own order it is drawn by a plain copy.
    order_ = SDL_GetWindowPixelFormat(window_) == SDL_PIXELFORMAT_BGR888 ? ChannelOrder::Xbgr
                                                                         : ChannelOrder::Xrgb;
    const Uint32 format =
        order_ == ChannelOrder::Xbgr ? SDL_PIXELFORMAT_BGR888 : SDL_PIXELFORMAT_RGB888;
    for (int i = 0; i < 3; ++i) {
        inPlace_[i] =
            SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        void* pixels = nullptr;
        int pitch = 0;
        if (!inPlace_[i] || SDL_LockTexture(inPlace_[i], nullptr, &pixels, &pitch) != 0 ||
            pitch != width_ * static_cast<int>(sizeof(std::uint32_t))) {
            destroyTexturesWrittenInPlace();
            return false;
        }
        SDL_SetTextureScaleMode(inPlace_[i], SDL_ScaleModeNearest);
        buffers_[i] = static_cast<std::uint32_t*>(pixels);
    }
    return true;
}

void Presenter::destroyTexturesWrittenInPlace()
{
    for (int i = 0; i < 3; ++i) {
        if (inPlace_[i]) SDL_DestroyTexture(inPlace_[i]);
        inPlace_[i] = nullptr;
        buffers_[i] = nullptr;
    }
}

SDL_Texture* Presenter::shownTexture() const
{
    return texture_ ? texture_ : inPlace_[reading_];
}

void Presenter::close()
{
    leave(this);
    {
        std::unique_lock guard(lock_);
        open_ = false;
        // A frame still being written into a buffer is let finish before
        // the buffer goes with its texture.
        written_.wait(guard, [&] { return writers_ == 0; });
    }
    destroyTexturesWrittenInPlace();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_ && ownsWindow_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    ownsWindow_ = false;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

bool Presenter::present(const std::uint32_t* xrgb, int width, int height)
{
    return xrgb && present(XrgbFrame(xrgb, width, height));
}

bool Presenter::present(const FrameSource& frame, bool* unchanged)
{
    if (unchanged) *unchanged = false;
    {
        std::unique_lock guard(lock_);
        if (!open_ || frame.width() != width_ || frame.height() != height_) return false;
        const FrameToken token = frame.token();
        if (haveFrame_ && token.known() && token == newest_) {
            ++handedOver_;
            if (!fresh_) shown_ = handedOver_;
            if (unchanged) *unchanged = true;
            return true;
        }
        // Only this caller writes into a buffer, so the newest frame handed
        // over stays as it is while it is read here, wherever the main
        // thread's swaps move it meanwhile.
        std::uint32_t* target = buffers_[writing_];
        const bool compare = haveFrame_ && uncompared_ == 0;
        const std::uint32_t* newest = compare ? buffers_[fresh_ ? ready_ : reading_] : nullptr;
        const ChannelOrder order = order_;
        ++writers_;
        guard.unlock();
        const bool changed = copyFrame(frame, order, target, newest);
        guard.lock();
        --writers_;
        written_.notify_all();
        if (!open_) return false;
        ++handedOver_;
        // A game in play changes every frame, and reading the newest frame
        // back to learn so costs about as much as writing this one: once a
        // frame is found changed, the next few are taken as changed.
        if (compare && changed)
            uncompared_ = kFramesTakenAsChanged;
        else if (!compare && uncompared_ > 0)
            --uncompared_;
        newest_ = token;
        if (!changed) {
            // The window shows this picture already, or will with the
            // frame still waiting: nothing to upload or draw again.
            if (!fresh_) shown_ = handedOver_;
            if (unchanged) *unchanged = true;
            return true;
        }
        std::swap(writing_, ready_);
        fresh_ = true;
        haveFrame_ = true;
    }
    wakeMainThread();
    return true;
}

bool Presenter::service()
{
    if (!renderer_) return false;
    {
        std::lock_guard guard(lock_);
        if (!fresh_) return false;
        std::swap(reading_, ready_);
        fresh_ = false;
    }
    // The consumer's buffer is ours until the next swap above; a texture
    // written in place is drawn as it is.
    if (texture_)
        SDL_UpdateTexture(texture_, nullptr, buffers_[reading_],
                          width_ * static_cast<int>(sizeof(std::uint32_t)));
    draw();
    std::lock_guard guard(lock_);
    shown_ = handedOver_;
    return true;
}

void Presenter::compose()
{
    // Bars only where the window's shape leaves room for them: a frame that
    // fills the window covers every pixel, and clearing first would cost a
    // software renderer a whole pass more.
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w != width_ || h != height_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, shownTexture(), nullptr, nullptr);
}

void Presenter::draw()
{
    compose();
    if (overlay_) {
        // The overlay draws in window pixels, over the letterboxed frame.
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
        overlay_(renderer_);
        SDL_RenderSetLogicalSize(renderer_, width_, height_);
    }
    SDL_RenderPresent(renderer_);
}

std::function<void(SDL_Renderer*)> Presenter::setOverlay(std::function<void(SDL_Renderer*)> overlay)
{
    return std::exchange(overlay_, std::move(overlay));
}

void Presenter::represent()
{
    if (renderer_) draw();
}

bool Presenter::readPixels(std::vector<std::uint32_t>& out, int& width, int& height)
{
    if (!renderer_) return false;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
    // Draw again and read before presenting: what a present leaves behind
    // is not the picture on every renderer.
    compose();
    out.assign(static_cast<std::size_t>(width) * height, 0);
    // Read the whole output, past the logical size and its bars.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    int result = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, out.data(),
                                      width * static_cast<int>(sizeof(std::uint32_t)));
    SDL_RenderSetLogicalSize(renderer_, width_, height_);
    SDL_RenderPresent(renderer_);
    if (result != 0) return false;
    for (auto& p : out)
        p &= 0xFFFFFF;
    return true;
}

std::uint64_t Presenter::framesShown() const
{
    std::lock_guard guard(lock_);
    return shown_;
}

} // namespace plat
