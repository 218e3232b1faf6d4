// The sandbox window, drawn with SDL2 and Dear ImGui's SDL backends. On the left the stand-in host
// draws its settings window with its own Dear ImGui, in its own context handed to the module, and
// renders it to pixels this program shows; on the right this program draws the match with its own
// copy of Dear ImGui, as a host's overlay would sit beside a plugin's page.
//
// Index of this file:
// [SECTION] The host's pane: its mouse and where its switches are drawn
// [SECTION] The match pane
// [SECTION] SDL and the match pane's Dear ImGui
// [SECTION] The display: which one is named, and whether it answers
// [SECTION] The window's size
// [SECTION] One frame of the window
// [SECTION] The live window: start, journal, frame loop
// [SECTION] The window as a picture

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sandbox/app/destroyed_window.hpp"
#include "sandbox/app/format.hpp"
#include "sandbox/app/live_match.hpp"
#include "sandbox/app/team_bars.hpp"
#include "sandbox/app/window.hpp"
#include "sandbox/pluginsdk/ui_host.hpp"

namespace sandbox {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* WindowTitle = "Brawl Mix sandbox";
constexpr auto FrameTime = std::chrono::microseconds(1'000'000 / 60);
// At full pace the grants may take half of each frame.
constexpr auto FullPaceBudget = FrameTime / 2;
constexpr int RgbaBytes = 4;

// Grants a second at each step of the pace slider; the step after the last is "as fast as the frame
// allows".
constexpr std::array<int, 10> Paces = {2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000};
constexpr int FullPace = static_cast<int>(Paces.size());
constexpr int StartingPace = 3;
constexpr const char* FullPaceText = "as fast as the frame allows";

//-------------------------------------------------------------------------------------------------
// [SECTION] The host's pane: its mouse and where its switches are drawn
//-------------------------------------------------------------------------------------------------

// The mouse as the host's settings window sees it: only over its part of the window. A press and
// its release can arrive between two frames; the press is held for one frame so the page sees it.
struct HostMouse {
    int height = MinWindowHeight;
    bool inside = false;
    float x = -FLT_MAX;
    float y = -FLT_MAX;
    bool down = false;
    bool pressed = false;

    void move(int windowX, int windowY) {
        inside = windowX >= 0 && windowX < HostPaneWidth && windowY >= 0 && windowY < height;
        x = inside ? static_cast<float>(windowX) : -FLT_MAX;
        y = inside ? static_cast<float>(windowY) : -FLT_MAX;
    }
    void handle(const SDL_Event& event) {
        if (event.type == SDL_MOUSEMOTION) {
            move(event.motion.x, event.motion.y);
        } else if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                   event.button.button == SDL_BUTTON_LEFT) {
            move(event.button.x, event.button.y);
            down = event.type == SDL_MOUSEBUTTONDOWN;
            pressed = pressed || down;
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE) {
            move(-1, -1);
        }
    }
    // Outside its part the button is up for the host: a click on the match is not a click beside
    // the settings window.
    void feed(UiHost& ui) {
        ui.moveMouse(x, y);
        ui.setMouseButton(inside && (down || pressed));
        pressed = false;
    }
};

std::string BoxLine(const char* what, const WindowBox& box) {
    return Format("%s %d %d %d %d", what, static_cast<int>(box.left), static_cast<int>(box.top),
                  static_cast<int>(box.right), static_cast<int>(box.bottom));
}

// Where the host drew each switch, in pixels of the window, as journal lines: the display name's
// first line is the blue switch, its second the orange one.
std::vector<std::string> SwitchBoxes(const DrawnPage& page, const selection::ItemCatalogue& catalogue) {
    std::array<int, selection::ItemCount> seen{};
    std::vector<std::string> lines;
    for (const PageElement& line : page.lines()) {
        const auto found = std::find(catalogue.displayNames.begin(), catalogue.displayNames.end(), line.text);
        if (found == catalogue.displayNames.end()) {
            continue;
        }
        const auto item = static_cast<selection::ItemIndex>(found - catalogue.displayNames.begin());
        int& count = seen[static_cast<std::size_t>(item)];
        if (count < 2) {
            const selection::TeamSide side =
                count++ == 0 ? selection::TeamSide::Blue : selection::TeamSide::Orange;
            const std::string what = "switch " + catalogue.variableName(side, item);
            lines.push_back(
                BoxLine(what.c_str(), {line.box.left, line.box.top, line.box.right, line.box.bottom}));
        }
    }
    return lines;
}

//-------------------------------------------------------------------------------------------------
// [SECTION] The match pane
//-------------------------------------------------------------------------------------------------

// What the match pane shows, from the live match or from a match already played.
struct MatchShown {
    const SandboxOptions& options;
    const char* load;
    const std::vector<std::string>& loadConsole;
    std::uint64_t loads;
    const std::vector<std::string>& consoleTail;
    TeamBarsShown blue;
    TeamBarsShown orange;
    const selection::ItemCatalogue& catalogue;
};

// What the host showed of a team's variables, for its bars.
TeamBarsShown Shown(LiveMatch& live, selection::TeamSide side) {
    TeamBarsShown shown{live.received(side), {}};
    for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
        shown.on[static_cast<std::size_t>(item)] = live.itemOn(side, item);
    }
    return shown;
}

MatchShown ShownOf(LiveMatch& live, const SandboxOptions& options) {
    return {options,
            TableStatusName(live.match().loadOutcome()),
            live.match().loadConsole(),
            live.loads(),
            live.consoleTail(),
            Shown(live, selection::TeamSide::Blue),
            Shown(live, selection::TeamSide::Orange),
            live.catalogue()};
}

struct PanelState {
    int pace = StartingPace;
    bool reloadClicked = false;
};

// Where the pane drew what the journal tells.
struct PanelBoxes {
    WindowBox reload;
    TeamBarsDrawn bars;
};

// The pane's content is as wide as the bars need, so that no figure is cut: a narrower pane scrolls
// sideways. Text lines wrap at the pane's visible width.
PanelBoxes DrawPanel(const MatchShown& shown, PanelState& state, int width, int height) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float paneWidth = static_cast<float>(std::max(width - HostPaneWidth, 1));
    const float barsWidth = TeamBarsWidth(shown.blue, shown.orange);
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(HostPaneWidth), 0));
    ImGui::SetNextWindowSize(ImVec2(paneWidth, static_cast<float>(height)));
    // With room for a scroll bar beside the content, whether one shows or not.
    if (barsWidth > paneWidth - 2 * style.WindowPadding.x - style.ScrollbarSize) {
        ImGui::SetNextWindowContentSize(ImVec2(barsWidth, 0));
    }
    ImGui::Begin("Match", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_HorizontalScrollbar);
    const float visible = std::max(ImGui::GetWindowWidth() - 2 * style.WindowPadding.x -
                                       (ImGui::GetScrollMaxY() > 0 ? style.ScrollbarSize : 0.0f),
                                   1.0f);
    ImGui::PushTextWrapPos(style.WindowPadding.x + visible);
    ImGui::Text("Game build \"%s\", %s match", GameBuildName(shown.options.build),
                shown.options.online ? "online" : "local");
    ImGui::Text("Load: %s", shown.load);
    if (shown.loadConsole.empty()) {
        ImGui::TextDisabled("  (the load wrote no console line)");
    }
    for (const auto& line : shown.loadConsole) {
        ImGui::TextWrapped("  console: %s", line.c_str());
    }
    PanelBoxes boxes;
    state.reloadClicked = ImGui::Button("Reload plugin");
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    boxes.reload = {min.x, min.y, max.x, max.y};
    ImGui::SameLine();
    ImGui::Text("loads: %llu", static_cast<unsigned long long>(shown.loads));

    const std::string paceText =
        state.pace == FullPace ? std::string(FullPaceText)
                               : Format("%d grants a second", Paces[static_cast<std::size_t>(state.pace)]);
    // As wide as its longest text, whatever the pane's width.
    ImGui::SetNextItemWidth(ImGui::CalcTextSize(FullPaceText).x + 4 * style.FramePadding.x);
    ImGui::SliderInt("Pace", &state.pace, 0, FullPace, paceText.c_str(), ImGuiSliderFlags_AlwaysClamp);
    ImGui::Separator();

    boxes.bars = DrawTeamBars(shown.blue, shown.orange, shown.catalogue);
    ImGui::Separator();

    ImGui::TextUnformatted("Host console, last lines");
    // At least a few lines high: a low window scrolls down to it.
    const float consoleHeight =
        std::max(ImGui::GetContentRegionAvail().y, 6 * ImGui::GetTextLineHeightWithSpacing());
    ImGui::BeginChild("console", ImVec2(visible, consoleHeight), true);
    for (const auto& line : shown.consoleTail) {
        ImGui::TextWrapped("%s", line.c_str());
    }
    ImGui::EndChild();
    ImGui::PopTextWrapPos();
    ImGui::End();
    return boxes;
}

//-------------------------------------------------------------------------------------------------
// [SECTION] SDL and the match pane's Dear ImGui
//-------------------------------------------------------------------------------------------------

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
template <typename T>
using SdlPointer = std::unique_ptr<T, SdlDeleter>;

struct SdlVideo {
    ~SdlVideo() { SDL_Quit(); }
};

// The match pane's Dear ImGui, drawing with `renderer`; with a window, it also takes the window's
// input. A picture has no window: its size is set frame by frame.
struct PanelContext {
    PanelContext(SDL_Window* window, SDL_Renderer* renderer) : window_(window) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::StyleColorsDark();
        if (window_ != nullptr) {
            ImGui_ImplSDL2_InitForSDLRenderer(window_);
        }
        ImGui_ImplSDLRenderer_Init(renderer);
    }
    ~PanelContext() {
        ImGui_ImplSDLRenderer_Shutdown();
        if (window_ != nullptr) {
            ImGui_ImplSDL2_Shutdown();
        }
        ImGui::DestroyContext();
    }
    PanelContext(const PanelContext&) = delete;
    PanelContext& operator=(const PanelContext&) = delete;

private:
    SDL_Window* window_;
};

// What the host's pane shows: its rendered frames, copied without blending.
SDL_Texture* HostTexture(SDL_Renderer* renderer, int height) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                             HostPaneWidth, height);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    return texture;
}

//-------------------------------------------------------------------------------------------------
// [SECTION] The display: which one is named, and whether it answers
//-------------------------------------------------------------------------------------------------

// An empty variable counts as unset, as it does for a shell's user.
const char* Variable(const char* name) {
    const char* const value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// The display named, for the messages, with SDL told to use only that kind; or why there is none.
struct DisplayChoice {
    std::string named;
    std::optional<std::string> none;
};

DisplayChoice ChooseDisplay() {
    const char* const x11 = Variable("DISPLAY");
    const char* const wayland = Variable("WAYLAND_DISPLAY");
    // SDL falls back to drawing off screen; only a driver asked for by name may do that.
    if (Variable("SDL_VIDEODRIVER") != nullptr) {
        return {"the driver SDL_VIDEODRIVER names", std::nullopt};
    }
    if (x11 == nullptr && wayland == nullptr) {
        return {"", "neither DISPLAY nor WAYLAND_DISPLAY is set"};
    }
    // Only the kind of display that is named: SDL would also try the other, and Wayland's library
    // writes its own complaint when it finds no session.
    if (x11 == nullptr || wayland == nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 != nullptr ? "x11" : "wayland");
    }
    if (x11 == nullptr && wayland[0] != '/') {
        // Where Wayland's library looks for a display's name, and writes its own line when it cannot.
        const char* const runtime = Variable("XDG_RUNTIME_DIR");
        if (runtime == nullptr) {
            return {"",
                    Format("WAYLAND_DISPLAY \"%s\" is a name in XDG_RUNTIME_DIR, which is not set", wayland)};
        }
        if (runtime[0] != '/') {
            return {"",
                    Format("WAYLAND_DISPLAY \"%s\" is a name in XDG_RUNTIME_DIR, which is not a full path: "
                           "\"%s\"",
                           wayland, runtime)};
        }
    }
    return {x11 != nullptr && wayland != nullptr
                ? Format("DISPLAY \"%s\" and WAYLAND_DISPLAY \"%s\"", x11, wayland)
            : x11 != nullptr ? Format("DISPLAY \"%s\"", x11)
                             : Format("WAYLAND_DISPLAY \"%s\"", wayland),
            std::nullopt};
}

int NoDisplay(const std::string& why) {
    std::fprintf(stderr, "brawlmix-sandbox: --window needs a display, and none is available (%s)\n",
                 why.c_str());
    return 2;
}

// Starts SDL's video on the display named; the message when it does not answer.
std::optional<std::string> StartVideo(const DisplayChoice& display) {
    // Drawn in software, as the host's frames are: no graphics driver in the way, the same pixels on
    // every machine, and a window of this size still at full frame rate.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return display.named + " did not answer: " + SDL_GetError();
    }
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (Variable("SDL_VIDEODRIVER") == nullptr && (driver == "offscreen" || driver == "dummy")) {
        return display.named + " did not answer";
    }
    return std::nullopt;
}

//-------------------------------------------------------------------------------------------------
// [SECTION] The window's size
//-------------------------------------------------------------------------------------------------

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The starting size where the screen has room for it, else the screen's size; the smallest size, no
// larger than the screen.
struct WindowSizes {
    WindowSize start{StartWindowWidth, StartWindowHeight};
    WindowSize smallest{MinWindowWidth, MinWindowHeight};
};

WindowSizes SizesForScreen() {
    WindowSizes sizes;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        sizes.start = {std::min(sizes.start.width, usable.w), std::min(sizes.start.height, usable.h)};
        sizes.smallest = {std::min(sizes.smallest.width, usable.w),
                          std::min(sizes.smallest.height, usable.h)};
    }
    return sizes;
}

WindowSize CurrentSize(SDL_Window* window) {
    WindowSize size;
    SDL_GetWindowSize(window, &size.width, &size.height);
    return {std::max(size.width, 1), std::max(size.height, 1)};
}

//-------------------------------------------------------------------------------------------------
// [SECTION] One frame of the window
//-------------------------------------------------------------------------------------------------

// Shows the host's frame in its pane: false when the pixels are not the pane's size.
bool ShowHostFrame(UiHost& ui, SDL_Texture* hostPixels, int height) {
    const std::vector<std::uint8_t> pixels = ui.renderRgba();
    if (pixels.size() != std::size_t{HostPaneWidth} * static_cast<std::size_t>(height) * RgbaBytes) {
        return false;
    }
    SDL_UpdateTexture(hostPixels, nullptr, pixels.data(), HostPaneWidth * RgbaBytes);
    return true;
}

// The match pane drawn and the whole window painted: the host's pixels on the left, the pane on the
// right. After the backends' NewFrame.
PanelBoxes PaintFrame(SDL_Renderer* renderer, SDL_Texture* hostPixels, const MatchShown& shown,
                      PanelState& state, WindowSize size) {
    ImGui::NewFrame();
    const PanelBoxes boxes = DrawPanel(shown, state, size.width, size.height);
    ImGui::Render();
    SDL_SetRenderDrawColor(renderer, 0x10, 0x10, 0x14, 0xFF);
    SDL_RenderClear(renderer);
    const SDL_Rect hostPart{0, 0, HostPaneWidth, size.height};
    SDL_RenderCopy(renderer, hostPixels, nullptr, &hostPart);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    return boxes;
}

//-------------------------------------------------------------------------------------------------
// [SECTION] The live window: start, journal, frame loop
//-------------------------------------------------------------------------------------------------

// Sleeps until the next frame is due, then handles the events that came; false once the window is
// closed. Not SDL_WaitEventTimeout: its wake-up message reaches the window over a second connection
// to the X server, which may see it after the window is gone, and that error ends the program.
bool HandleEventsUntil(Clock::time_point due, SDL_Window* window, HostMouse& mouse) {
    std::this_thread::sleep_until(due);
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        mouse.handle(event);
        open = open && event.type != SDL_QUIT &&
               !(event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
                 event.window.windowID == SDL_GetWindowID(window));
    }
    return open;
}

// The journal's file, once the window is open: a refused or failed start leaves a file already there
// as it was.
class Journal {
public:
    Journal() = default;
    ~Journal() {
        if (own_ && file_ != nullptr) {
            std::fclose(file_);
        }
    }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // "-" is standard output; the system's reason when the file cannot be opened.
    std::optional<std::string> open(const std::string& path) {
        own_ = path != "-";
        errno = 0;
        file_ = own_ ? std::fopen(path.c_str(), "w") : stdout;
        if (file_ == nullptr) {
            return std::strerror(errno);
        }
        return std::nullopt;
    }
    std::FILE* file() const { return file_; }

private:
    std::FILE* file_ = nullptr;
    bool own_ = false;
};

// The window and what draws into it; null members when SDL could not make them.
struct OpenWindow {
    SdlPointer<SDL_Window> window;
    SdlPointer<SDL_Renderer> renderer;
    SdlPointer<SDL_Texture> hostPixels;
};

OpenWindow Open(const WindowSizes& sizes) {
    OpenWindow open;
    open.window.reset(SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       sizes.start.width, sizes.start.height,
                                       SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE));
    if (!open.window) {
        return open;
    }
    SDL_SetWindowMinimumSize(open.window.get(), sizes.smallest.width, sizes.smallest.height);
    open.renderer.reset(SDL_CreateRenderer(open.window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (open.renderer) {
        open.hostPixels.reset(HostTexture(open.renderer.get(), CurrentSize(open.window.get()).height));
    }
    return open;
}

// Where something is drawn goes to the journal when it first shows and whenever it moves.
class MovesJournal {
public:
    void note(LiveMatch& live, const PanelBoxes& boxes) {
        noteOne(live, BoxLine("button reload", boxes.reload), button_);
        // A count that gets longer may wrap a heading.
        noteOne(live, BoxLine("heading blue", boxes.bars.blue.heading), blueHeading_);
        noteOne(live, BoxLine("heading orange", boxes.bars.orange.heading), orangeHeading_);
    }
    void note(LiveMatch& live, std::vector<std::string> switches) {
        if (switches != switches_) {
            switches_ = std::move(switches);
            for (const auto& line : switches_) {
                live.journal(line);
            }
        }
    }

private:
    static void noteOne(LiveMatch& live, std::string line, std::string& last) {
        if (line != last) {
            live.journal(line);
            last = std::move(line);
        }
    }
    std::string button_;
    std::string blueHeading_;
    std::string orangeHeading_;
    std::vector<std::string> switches_;
};

// The host's pane of the live window: its settings frames with the mouse over it, rendered to its
// pixels only when a frame looks other than the last.
class HostPane {
public:
    HostPane(Host& host, SdlPointer<SDL_Texture>& pixels, int height)
        : ui_(host, HostPaneWidth, height), pixels_(pixels), height_(height) {
        mouse.height = height;
    }

    // False when the pixels for the new height cannot be made.
    bool resize(SDL_Renderer* renderer, int height) {
        SdlPointer<SDL_Texture> resized(HostTexture(renderer, height));
        if (!resized) {
            return false;
        }
        pixels_ = std::move(resized);
        ui_.resize(HostPaneWidth, height);
        mouse.height = height_ = height;
        // Shown anew from the next frame's pixels.
        shown_ = DrawnPage();
        return true;
    }
    // The next frame: a click on the page writes its variable there.
    const DrawnPage& frame() {
        mouse.feed(ui_);
        DrawnPage page = ui_.drawSettingsFrame();
        // Rendering in software is most of a frame's work.
        if (page != shown_) {
            ShowHostFrame(ui_, pixels_.get(), height_);
        }
        shown_ = std::move(page);
        return shown_;
    }

    HostMouse mouse;

private:
    UiHost ui_;
    SdlPointer<SDL_Texture>& pixels_;
    int height_;
    DrawnPage shown_;
};

// The grants of one frame at the slider's pace.
void GrantAtPace(LiveMatch& live, const PanelState& state, double seconds) {
    if (state.pace == FullPace) {
        live.grantFor(FullPaceBudget);
    } else {
        live.grantAtPace(seconds, Paces[static_cast<std::size_t>(state.pace)]);
    }
}

// The frames until the window is closed or destroyed; the program's exit status.
int FrameLoop(LiveMatch& live, const SandboxOptions& options, OpenWindow& open,
              const DestroyedWindowWatch& destroyed) {
    PanelContext panel(open.window.get(), open.renderer.get());
    WindowSize size = CurrentSize(open.window.get());
    HostPane host(live.match().host(), open.hostPixels, size.height);
    live.journal(Format("window %d %d", size.width, size.height));
    PanelState state;
    MovesJournal moves;
    auto lastFrame = Clock::now();
    for (auto due = lastFrame; HandleEventsUntil(due, open.window.get(), host.mouse) && !destroyed.gone();) {
        const auto now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - lastFrame).count();
        lastFrame = now;
        due = std::max(due + FrameTime, now);

        if (const WindowSize shown = CurrentSize(open.window.get()); shown != size) {
            if (shown.height != size.height && !host.resize(open.renderer.get(), shown.height)) {
                std::fprintf(stderr, "brawlmix-sandbox: cannot resize the window (%s)\n", SDL_GetError());
                return 1;
            }
            size = shown;
            live.journal(Format("window %d %d", size.width, size.height));
        }

        // The host's frame first, so that the grants follow a click on the page at once.
        moves.note(live, SwitchBoxes(host.frame(), live.catalogue()));
        live.noticeChoices();
        GrantAtPace(live, state, seconds);

        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        moves.note(live, PaintFrame(open.renderer.get(), open.hostPixels.get(), ShownOf(live, options), state,
                                    size));
        SDL_RenderPresent(open.renderer.get());

        // Between frames, as a host reloads a plugin.
        if (state.reloadClicked) {
            live.reload();
        }
        if (const auto reason = live.flushJournal()) {
            std::fprintf(stderr, "brawlmix-sandbox: cannot write %s: %s\n", options.journal->c_str(),
                         reason->c_str());
            return 1;
        }
    }
    return 0;
}

//-------------------------------------------------------------------------------------------------
// [SECTION] The window as a picture
//-------------------------------------------------------------------------------------------------

// Dear ImGui settles a window's layout over its first frames.
constexpr int PictureFrames = 3;

std::optional<std::vector<std::uint8_t>> PngOfSurface(SDL_Surface& surface) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(surface.w) * static_cast<std::size_t>(surface.h) * 3);
    for (int y = 0; y < surface.h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
        for (int x = 0; x < surface.w; ++x) {
            rgb.insert(rgb.end(), row + x * RgbaBytes, row + x * RgbaBytes + 3);
        }
    }
    std::vector<std::uint8_t> png;
    const auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data),
                      static_cast<std::uint8_t*>(data) + size);
    };
    if (stbi_write_png_to_func(append, &png, surface.w, surface.h, 3, rgb.data(), surface.w * 3) == 0) {
        return std::nullopt;
    }
    return png;
}

}  // namespace

int RunWindow(const SandboxOptions& options, const selection::ItemCatalogue& catalogue) {
    const DisplayChoice display = ChooseDisplay();
    if (display.none) {
        return NoDisplay(*display.none);
    }
    SdlVideo video;
    if (const auto silent = StartVideo(display)) {
        return NoDisplay(*silent);
    }
    // Before the window, so that it outlives it: the errors of the window's last requests come after.
    DestroyedWindowWatch destroyed;

    // The journal file is opened once the module has loaded and the window is open: a refused or
    // failed start leaves a file already there as it was.
    LiveMatch live(options, catalogue, options.journal.has_value());
    if (!live.start()) {
        return 2;
    }
    OpenWindow open = Open(SizesForScreen());
    if (!open.hostPixels) {
        std::fprintf(stderr, "brawlmix-sandbox: cannot open the window (%s)\n", SDL_GetError());
        return 1;
    }
    destroyed.watch(open.window.get());

    Journal journal;
    if (options.journal) {
        if (const auto reason = journal.open(*options.journal)) {
            std::fprintf(stderr, "brawlmix-sandbox: cannot write %s: %s\n", options.journal->c_str(),
                         reason->c_str());
            return 1;
        }
        live.attachJournal(journal.file());
    }
    return FrameLoop(live, options, open, destroyed);
}

std::optional<std::vector<std::uint8_t>> WindowPng(Match& match, const MatchReport& report,
                                                   const SandboxOptions& options,
                                                   const selection::ItemCatalogue& catalogue) {
    const WindowSize size{StartWindowWidth, StartWindowHeight};
    SdlPointer<SDL_Surface> surface(
        SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGBA32));
    SdlPointer<SDL_Renderer> renderer(surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr);
    SdlPointer<SDL_Texture> hostPixels(renderer ? HostTexture(renderer.get(), size.height) : nullptr);
    if (!hostPixels) {
        return std::nullopt;
    }
    UiHost ui(match.host(), HostPaneWidth, size.height);
    ui.drawSettingsFrame();
    if (!ShowHostFrame(ui, hostPixels.get(), size.height)) {
        return std::nullopt;
    }
    const std::uint64_t loads = options.reload ? 2 : 1;
    const MatchShown shown{options,
                           report.load.c_str(),
                           report.loadConsole,
                           loads,
                           report.consoleTail,
                           {report.blue, report.blue.enabled},
                           {report.orange, report.orange.enabled},
                           catalogue};
    PanelContext panel(nullptr, renderer.get());
    PanelState state;
    for (int frame = 0; frame < PictureFrames; ++frame) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(size.width), static_cast<float>(size.height));
        io.DeltaTime = 1.0f / 60;
        ImGui_ImplSDLRenderer_NewFrame();
        PaintFrame(renderer.get(), hostPixels.get(), shown, state, size);
    }
    SDL_RenderFlush(renderer.get());
    return PngOfSurface(*surface);
}

}  // namespace sandbox
