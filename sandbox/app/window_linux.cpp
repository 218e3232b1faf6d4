// The sandbox window, drawn with SDL2 and Dear ImGui's SDL backends. On the left the stand-in host
// draws its settings window with its own Dear ImGui, in its own context handed to the module, and
// renders it to pixels this program shows; on the right this program draws the match with its own
// copy of Dear ImGui, as a host's overlay would sit beside a plugin's page.

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
            lines.push_back(Format("switch %s %d %d %d %d", catalogue.variableName(side, item).c_str(),
                                   static_cast<int>(line.box.left), static_cast<int>(line.box.top),
                                   static_cast<int>(line.box.right), static_cast<int>(line.box.bottom)));
        }
    }
    return lines;
}

// What the host showed of a team's variables, for its bars.
TeamBarsShown Shown(LiveMatch& live, selection::TeamSide side) {
    TeamBarsShown shown{live.received(side), {}};
    for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
        shown.on[static_cast<std::size_t>(item)] = live.itemOn(side, item);
    }
    return shown;
}

std::string BoxLine(const char* what, const WindowBox& box) {
    return Format("%s %d %d %d %d", what, static_cast<int>(box.left), static_cast<int>(box.top),
                  static_cast<int>(box.right), static_cast<int>(box.bottom));
}

// Where something is drawn goes to the journal when it first shows and whenever it moves.
void JournalWhenMoved(LiveMatch& live, std::string line, std::string& last) {
    if (line != last) {
        live.journal(line);
        last = std::move(line);
    }
}

struct PanelState {
    int pace = StartingPace;
    bool reloadClicked = false;
    std::string buttonBox;
    std::string blueHeading;
    std::string orangeHeading;
};

void DrawPanel(LiveMatch& live, const SandboxOptions& options, PanelState& state, int width, int height) {
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(HostPaneWidth), 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width - HostPaneWidth), static_cast<float>(height)));
    ImGui::Begin("Match", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::Text("Game build \"%s\", %s match", GameBuildName(options.build),
                options.online ? "online" : "local");
    ImGui::Text("Load: %s", TableStatusName(live.match().loadOutcome()));
    const auto& loadConsole = live.match().loadConsole();
    if (loadConsole.empty()) {
        ImGui::TextDisabled("  (the load wrote no console line)");
    }
    for (const auto& line : loadConsole) {
        ImGui::Text("  console: %s", line.c_str());
    }
    state.reloadClicked = ImGui::Button("Reload plugin");
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    JournalWhenMoved(live, BoxLine("button reload", {min.x, min.y, max.x, max.y}), state.buttonBox);
    ImGui::SameLine();
    ImGui::Text("loads: %llu", static_cast<unsigned long long>(live.loads()));

    const std::string paceText =
        state.pace == FullPace ? std::string("as fast as the frame allows")
                               : Format("%d grants a second", Paces[static_cast<std::size_t>(state.pace)]);
    ImGui::SliderInt("Pace", &state.pace, 0, FullPace, paceText.c_str(), ImGuiSliderFlags_AlwaysClamp);
    ImGui::Separator();

    const TeamHeadings headings = DrawTeamBars(Shown(live, selection::TeamSide::Blue),
                                               Shown(live, selection::TeamSide::Orange), live.catalogue());
    // A count that gets longer may wrap a heading.
    JournalWhenMoved(live, BoxLine("heading blue", headings.blue), state.blueHeading);
    JournalWhenMoved(live, BoxLine("heading orange", headings.orange), state.orangeHeading);
    ImGui::Separator();

    ImGui::TextUnformatted("Host console, last lines");
    ImGui::BeginChild("console", ImVec2(0, 0), true);
    for (const auto& line : live.consoleTail()) {
        ImGui::TextUnformatted(line.c_str());
    }
    ImGui::EndChild();
    ImGui::End();
}

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
template <typename T>
using SdlPointer = std::unique_ptr<T, SdlDeleter>;

struct SdlVideo {
    ~SdlVideo() { SDL_Quit(); }
};

struct PanelContext {
    PanelContext(SDL_Window* window, SDL_Renderer* renderer) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::StyleColorsDark();
        ImGui_ImplSDL2_InitForSDLRenderer(window);
        ImGui_ImplSDLRenderer_Init(renderer);
    }
    ~PanelContext() {
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    PanelContext(const PanelContext&) = delete;
    PanelContext& operator=(const PanelContext&) = delete;
};

struct Journal {
    std::FILE* file = nullptr;
    bool own = false;
    ~Journal() {
        if (own && file != nullptr) {
            std::fclose(file);
        }
    }
};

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

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The starting size where the screen has room for it, else as much of the screen as it has, never
// below the smallest size.
WindowSize StartSize() {
    WindowSize size{StartWindowWidth, StartWindowHeight};
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        size.width = std::max(MinWindowWidth, std::min(size.width, usable.w));
        size.height = std::max(MinWindowHeight, std::min(size.height, usable.h));
    }
    return size;
}

WindowSize CurrentSize(SDL_Window* window) {
    WindowSize size;
    SDL_GetWindowSize(window, &size.width, &size.height);
    return {std::max(size.width, MinWindowWidth), std::max(size.height, MinWindowHeight)};
}

// What the host's pane shows: its rendered frames, copied without blending.
SDL_Texture* HostTexture(SDL_Renderer* renderer, int height) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                             HostPaneWidth, height);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    return texture;
}

}  // namespace

int RunWindow(const SandboxOptions& options, const selection::ItemCatalogue& catalogue) {
    const auto noDisplay = [](const std::string& why) {
        std::fprintf(stderr, "brawlmix-sandbox: --window needs a display, and none is available (%s)\n",
                     why.c_str());
        return 2;
    };
    const char* const x11 = std::getenv("DISPLAY");
    const char* const wayland = std::getenv("WAYLAND_DISPLAY");
    // SDL falls back to drawing off screen; only a driver asked for by name may do that.
    const bool driverAsked = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driverAsked && x11 == nullptr && wayland == nullptr) {
        return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    // Only the kind of display that is named: SDL would also try the other, and Wayland's library
    // writes its own complaint when it finds no session.
    if (!driverAsked && (x11 == nullptr || wayland == nullptr)) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 != nullptr ? "x11" : "wayland");
    }
    if (!driverAsked && x11 == nullptr && wayland[0] != '/' && std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        return noDisplay(
            Format("WAYLAND_DISPLAY \"%s\" is a name in XDG_RUNTIME_DIR, which is not set", wayland));
    }
    const std::string named = driverAsked ? std::string("the driver SDL_VIDEODRIVER names")
                              : x11 != nullptr && wayland != nullptr
                                  ? Format("DISPLAY \"%s\" and WAYLAND_DISPLAY \"%s\"", x11, wayland)
                              : x11 != nullptr ? Format("DISPLAY \"%s\"", x11)
                                               : Format("WAYLAND_DISPLAY \"%s\"", wayland);
    // Drawn in software, as the host's frames are: no graphics driver in the way, the same pixels on
    // every machine, and a window of this size still at full frame rate.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return noDisplay(named + " did not answer: " + SDL_GetError());
    }
    SdlVideo video;
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (!driverAsked && (driver == "offscreen" || driver == "dummy")) {
        return noDisplay(named + " did not answer");
    }

    // The journal file is opened once the module has loaded and the window is open: a refused or
    // failed start leaves a file already there as it was.
    LiveMatch live(options, catalogue, options.journal.has_value());
    if (!live.start()) {
        return 2;
    }

    const WindowSize start = StartSize();
    SdlPointer<SDL_Window> window(SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED,
                                                   SDL_WINDOWPOS_CENTERED, start.width, start.height,
                                                   SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE));
    if (window) {
        SDL_SetWindowMinimumSize(window.get(), MinWindowWidth, MinWindowHeight);
    }
    SdlPointer<SDL_Renderer> renderer(window ? SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE)
                                             : nullptr);
    WindowSize size = start;
    SdlPointer<SDL_Texture> hostPixels(renderer ? HostTexture(renderer.get(), size.height) : nullptr);
    if (!hostPixels) {
        std::fprintf(stderr, "brawlmix-sandbox: cannot open the window (%s)\n", SDL_GetError());
        return 1;
    }

    Journal journal;
    if (options.journal) {
        journal.own = *options.journal != "-";
        errno = 0;
        journal.file = journal.own ? std::fopen(options.journal->c_str(), "w") : stdout;
        if (journal.file == nullptr) {
            std::fprintf(stderr, "brawlmix-sandbox: cannot write %s: %s\n", options.journal->c_str(),
                         std::strerror(errno));
            return 1;
        }
        live.attachJournal(journal.file);
    }

    PanelContext panel(window.get(), renderer.get());
    UiHost ui(live.match().host(), HostPaneWidth, size.height);
    live.journal(Format("window %d %d", size.width, size.height));
    HostMouse mouse;
    mouse.height = size.height;
    PanelState state;
    std::vector<std::string> switchBoxes;
    DrawnPage shownPage;
    auto lastFrame = Clock::now();
    for (auto due = lastFrame; HandleEventsUntil(due, window.get(), mouse);) {
        const auto now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - lastFrame).count();
        lastFrame = now;
        due = std::max(due + FrameTime, now);

        // Laid out for no less than the smallest size, should something make the window smaller.
        if (const WindowSize shown = CurrentSize(window.get()); shown != size) {
            if (shown.height != size.height) {
                SdlPointer<SDL_Texture> resized(HostTexture(renderer.get(), shown.height));
                if (!resized) {
                    std::fprintf(stderr, "brawlmix-sandbox: cannot resize the window (%s)\n", SDL_GetError());
                    return 1;
                }
                hostPixels = std::move(resized);
                ui.resize(HostPaneWidth, shown.height);
                mouse.height = shown.height;
                // Shown anew from the next frame's pixels.
                shownPage = DrawnPage();
            }
            size = shown;
            live.journal(Format("window %d %d", size.width, size.height));
        }

        // The host's frame first: a click on the page writes its variable there.
        mouse.feed(ui);
        DrawnPage page = ui.drawSettingsFrame();
        // Rendering in software is most of a frame's work; a frame that looks like the last is not
        // rendered again.
        if (page != shownPage) {
            const std::vector<std::uint8_t> pixels = ui.renderRgba();
            if (pixels.size() ==
                std::size_t{HostPaneWidth} * static_cast<std::size_t>(size.height) * RgbaBytes) {
                SDL_UpdateTexture(hostPixels.get(), nullptr, pixels.data(), HostPaneWidth * RgbaBytes);
            }
        }
        if (auto boxes = SwitchBoxes(page, catalogue); boxes != switchBoxes) {
            switchBoxes = std::move(boxes);
            for (const auto& line : switchBoxes) {
                live.journal(line);
            }
        }
        shownPage = std::move(page);
        live.noticeChoices();
        if (state.pace == FullPace) {
            live.grantFor(FullPaceBudget);
        } else {
            live.grantAtPace(seconds, Paces[static_cast<std::size_t>(state.pace)]);
        }

        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        DrawPanel(live, options, state, size.width, size.height);
        ImGui::Render();
        SDL_SetRenderDrawColor(renderer.get(), 0x10, 0x10, 0x14, 0xFF);
        SDL_RenderClear(renderer.get());
        const SDL_Rect hostPart{0, 0, HostPaneWidth, size.height};
        SDL_RenderCopy(renderer.get(), hostPixels.get(), nullptr, &hostPart);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_RenderPresent(renderer.get());

        // Between frames, as a host reloads a plugin.
        if (state.reloadClicked) {
            live.reload();
        }
        if (!live.flushJournal()) {
            std::fprintf(stderr, "brawlmix-sandbox: cannot write %s\n", options.journal->c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace sandbox
