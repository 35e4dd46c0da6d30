/*
 * Turns SDL events into TRawEvent records. Wait takes one event from SDL's queue, Convert fills
 * the record in window coordinates, and ToFrame then moves its position into those of the drawn
 * frame. Convert also tells TMainWindow whether the mouse is inside. An event of no interest still
 * comes back as an event, with kind kOther.
 */
#include "platform/eventsource.h"

#include "platform/mainwindow.h"
#include "platform/platform.h"

#include <SDL.h>

#include <cstring>

namespace {

// Maps an SDL key to a character code or one of the negative TRawEvent codes. The keypad and
// function keys must be tested before the scancode mask, because their codes carry that bit as
// well and would end up as kKeyNoChar.
int MapKey(SDL_Keycode sym)
{
    switch (sym) {
    case SDLK_LEFT: return TRawEvent::kKeyArrowLeft;
    case SDLK_RIGHT: return TRawEvent::kKeyArrowRight;
    case SDLK_UP: return TRawEvent::kKeyArrowUp;
    case SDLK_DOWN: return TRawEvent::kKeyArrowDown;
    case SDLK_HOME: return TRawEvent::kKeyHome;
    case SDLK_END: return TRawEvent::kKeyEnd;
    case SDLK_PAGEUP: return TRawEvent::kKeyPageUp;
    case SDLK_PAGEDOWN: return TRawEvent::kKeyPageDown;
    // The keypad's Enter acts as Return.
    case SDLK_KP_ENTER: return '\r';
    case SDLK_KP_DIVIDE: return '/';
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_PLUS: return '+';
    case SDLK_KP_PERIOD: return '.';
    // SDL numbers keypad 0 after keypad 9, so it falls outside the range handled below.
    case SDLK_KP_0: return '0';
    default: break;
    }
    // Keypad 3 lies 2 above keypad 1 and gives '1' + 2 = '3'.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
        return '1' + (sym - SDLK_KP_1);
    // F1 to F12 and F13 to F24 are two separate runs of codes in SDL.
    if ((sym >= SDLK_F1 && sym <= SDLK_F12) || (sym >= SDLK_F13 && sym <= SDLK_F24))
        return TRawEvent::kKeyFunction;
    if (sym & SDLK_SCANCODE_MASK)
        return TRawEvent::kKeyNoChar;
    // What remains is a character key whose SDL code is already its code point, such as Return 13
    // or Delete 127.
    return sym;
}

// SDL numbers the middle button 2 and the right one 3, the reverse of EButtons, so the values
// cannot be passed through.
int MapButton(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return TRawEvent::kButtonPrimary;
    case SDL_BUTTON_RIGHT: return TRawEvent::kButtonSecondary;
    case SDL_BUTTON_MIDDLE: return TRawEvent::kButtonThird;
    // The extra buttons follow the named three: X1 gives 4, X2 gives 5.
    default: return 4 + (button - SDL_BUTTON_X1);
    }
}

void MousePosition(TRawEvent* out)
{
    SDL_GetMouseState(&out->x, &out->y);
}

void Convert(const SDL_Event& e, TRawEvent* out)
{
    *out = TRawEvent();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out->kind = e.type == SDL_KEYDOWN ? TRawEvent::kKeyDown : TRawEvent::kKeyUp;
        out->key = MapKey(e.key.keysym.sym);
        out->ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
        if (e.type == SDL_KEYDOWN) {
            // The text a key types is queued right behind its key-down.
            SDL_Event next;
            // Peeking leaves the text event in the queue, so the same text arrives with the
            // key-down and again as a kText record. Any other event next in line leaves the text
            // empty.
            if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                next.type == SDL_TEXTINPUT) {
                std::strncpy(out->text, next.text.text, sizeof(out->text) - 1);
                out->text[sizeof(out->text) - 1] = '\0';
            }
        }
        MousePosition(out);
        break;
    case SDL_TEXTINPUT:
        out->kind = TRawEvent::kText;
        // At most 31 bytes are copied, and the last byte is set to zero because strncpy does not
        // terminate a full buffer.
        std::strncpy(out->text, e.text.text, sizeof(out->text) - 1);
        out->text[sizeof(out->text) - 1] = '\0';
        MousePosition(out);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out->kind = e.type == SDL_MOUSEBUTTONDOWN ? TRawEvent::kMouseDown : TRawEvent::kMouseUp;
        out->button = MapButton(e.button.button);
        out->x = e.button.x;
        out->y = e.button.y;
        break;
    case SDL_MOUSEMOTION:
        out->kind = TRawEvent::kMouseMove;
        out->x = e.motion.x;
        out->y = e.motion.y;
        break;
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports reversed signs; undoing that keeps positive as right and away
        // from the user, so a flipped -1 becomes 1.
        const int sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        out->kind = TRawEvent::kWheel;
        out->wheelX = e.wheel.x * sign;
        out->wheelY = e.wheel.y * sign;
        out->x = e.wheel.mouseX;
        out->y = e.wheel.mouseY;
        break;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_ENTER:
            out->kind = TRawEvent::kMouseEnter;
            TMainWindow::SetMouseInside(true);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            out->kind = TRawEvent::kMouseLeave;
            TMainWindow::SetMouseInside(false);
            // The leave event carries no position, so the last one SDL knows is used.
            MousePosition(out);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out->kind = TRawEvent::kActivate; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out->kind = TRawEvent::kDeactivate; break;
        case SDL_WINDOWEVENT_MINIMIZED: out->kind = TRawEvent::kHidden; break;
        case SDL_WINDOWEVENT_RESTORED: out->kind = TRawEvent::kShown; break;
        case SDL_WINDOWEVENT_CLOSE: out->kind = TRawEvent::kWindowClose; break;
        default: break;
        }
        break;
    case SDL_QUIT:
        out->kind = TRawEvent::kQuit;
        break;
    default:
        break;
    }
}

// Positions go to the engine in the drawn frame's coordinates, whatever the
// window's size (the frame is shown scaled, see TMainWindow::SetFrameSize).
void ToFrame(TRawEvent* out)
{
    // Only kinds that carry a mouse position are converted; the others keep their zeros, which
    // scaling could turn into a false position.
    switch (out->kind) {
    case TRawEvent::kKeyDown:
    case TRawEvent::kKeyUp:
    case TRawEvent::kText:
    case TRawEvent::kMouseDown:
    case TRawEvent::kMouseUp:
    case TRawEvent::kMouseMove:
    case TRawEvent::kMouseLeave:
    case TRawEvent::kWheel:
        break;
    default:
        return;
    }
    TPlatform* platform = TPlatform::GetInstance();
    TMainWindow* window = platform ? platform->GetMainWindow() : nullptr;
    // Before the main window exists the position stays in window coordinates.
    if (!window)
        return;
    const TPoint at = window->WindowToFrame(TPoint(out->x, out->y));
    out->x = at.x;
    out->y = at.y;
}

// Waits for one event at a time. On a time-out the caller's record is left untouched.
class TSystemEventSource : public TEventSource {
public:
    EWait Wait(TRawEvent* out, int timeoutMs) override
    {
        // Without SDL's event system there is nothing to wait on; sleeping for the whole time-out
        // keeps a polling caller from spinning.
        if (!SDL_WasInit(SDL_INIT_EVENTS)) {
            SDL_Delay(static_cast<Uint32>(timeoutMs));
            return kWaitTimeout;
        }
        SDL_Event e;
        // SDL reports a time-out and an error alike.
        if (!SDL_WaitEventTimeout(&e, timeoutMs))
            return kWaitTimeout;
        Convert(e, out);
        ToFrame(out);
        return kWaitEvent;
    }
};

} // namespace

TEventSource* NewSystemEventSource()
{
    return new TSystemEventSource;
}
