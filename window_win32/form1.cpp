#include "window_win32/form1.h"

#include <vector>

#include "panel/display_text.h"
#include "window_win32/message_box.h"
#include "panel/port_buttons.h"
#include "window_win32/text_conversion.h"
#include "window_win32/twips.h"
#include "window_win32/window_font.h"

namespace win32 {

namespace {

using panel::Control;
using panel::ControlPlace;
using panel::Kind;

constexpr const wchar_t *kWindowClass = L"DDSForm1";
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Control identifiers are the tab index above this, clear of IDOK and IDCANCEL, which the
// dialog keys send.
constexpr int kFirstId = 100;
constexpr int kIconId = 1;  // dds.rc

const wchar_t *ClassOf(Kind kind) {
    switch (kind) {
        case Kind::kScrollBar: return L"SCROLLBAR";
        case Kind::kLabel: return L"STATIC";
        case Kind::kButton:
        case Kind::kPortButton: return L"BUTTON";
        case Kind::kTextBox: return L"EDIT";
    }
    return L"STATIC";
}

DWORD StyleOf(Kind kind) {
    const DWORD child = WS_CHILD | WS_VISIBLE;
    switch (kind) {
        case Kind::kScrollBar: return child | WS_TABSTOP | SBS_HORZ;
        // Labels keep their size and never wrap their caption.
        case Kind::kLabel: return child | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
        case Kind::kButton: return child | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER;
        // A check box drawn as a push button: pressed while checked. Not an automatic one, so its
        // state follows the openings alone, never the click itself.
        case Kind::kPortButton: return child | WS_TABSTOP | BS_CHECKBOX | BS_PUSHLIKE | BS_CENTER;
        case Kind::kTextBox: return child | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
    }
    return child;
}

ScrollAction ActionOf(int code) {
    switch (code) {
        case SB_LINELEFT: return ScrollAction::kArrowLeft;
        case SB_LINERIGHT: return ScrollAction::kArrowRight;
        case SB_PAGELEFT: return ScrollAction::kPageLeft;
        case SB_PAGERIGHT: return ScrollAction::kPageRight;
        case SB_LEFT: return ScrollAction::kToMinimum;
        case SB_RIGHT: return ScrollAction::kToMaximum;
        case SB_THUMBTRACK: return ScrollAction::kThumbDragged;
        case SB_THUMBPOSITION: return ScrollAction::kThumbReleased;
        default: return ScrollAction::kEnded;
    }
}

int DotsPerInch(HWND window) {
    const UINT dpi = GetDpiForWindow(window);
    return dpi != 0 ? static_cast<int>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

// The window's own size for the client area of the layout at `dots_per_inch`.
SIZE FrameSize(int dots_per_inch) {
    RECT frame{0, 0, Pixels(panel::kClientWidth, dots_per_inch), Pixels(panel::kClientHeight, dots_per_inch)};
    AdjustWindowRectExForDpi(&frame, kFrameStyle, FALSE, 0, static_cast<UINT>(dots_per_inch));
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconId));
    window_class.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                                         GetSystemMetrics(SM_CXSMICON),
                                                         GetSystemMetrics(SM_CYSMICON), 0));
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    window_class.lpszClassName = kWindowClass;
    RegisterClassExW(&window_class);
}

}  // namespace

Form1::Form1(HINSTANCE instance, double clock_khz) : instance_(instance), panel_(*this, clock_khz) {
    RegisterWindowClass(instance_, &Form1::Procedure);
    // Created hidden; sized and laid out once its display's dots per inch are known.
    window_ = CreateWindowExW(0, kWindowClass, Wide(panel::kTitle).c_str(), kFrameStyle, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr,
                              nullptr, instance_, this);
    if (window_ == nullptr) return;
    CreateControls();
    const int dots_per_inch = DotsPerInch(window_);
    const SIZE frame = FrameSize(dots_per_inch);
    SetWindowPos(window_, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    LayOut(dots_per_inch);
    std::array<HWND, 4> port_buttons{};
    for (std::size_t at = 0; at < port_buttons.size(); ++at) port_buttons[at] = Item(panel::kPortButtons[at].button);
    port_tooltips_.Create(window_, instance_, port_buttons);
    handoff_.SetWindow(window_);
}

Form1::~Form1() {
    Unload();
    handoff_.SetWindow(nullptr);
    if (window_ != nullptr) DestroyWindow(window_);
    if (font_ != nullptr) DeleteObject(font_);
}

void Form1::CreateControls() {
    for (std::size_t at = 0; at < panel::kControlCount; ++at) {
        const ControlPlace &place = panel::kControls[at];
        HWND control = CreateWindowExW(place.kind == Kind::kTextBox ? WS_EX_CLIENTEDGE : 0, ClassOf(place.kind),
                                       Wide(place.caption).c_str(), StyleOf(place.kind), 0, 0, 0, 0, window_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstId + at)), instance_,
                                       nullptr);
        controls_[at] = control;
        if (place.kind == Kind::kScrollBar) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
            info.nMin = place.range.minimum;
            info.nMax = place.range.maximum;
            info.nPage = 0;  // a thumb of fixed size, so that the whole range is reachable
            info.nPos = place.value;
            SetScrollInfo(control, SB_CTL, &info, TRUE);
        }
        if (place.kind == Kind::kTextBox) SendMessageW(control, EM_SETLIMITTEXT, 0, 0);  // no limit
    }
}

void Form1::LayOut(int dots_per_inch) {
    std::vector<FixedCaption> captions;
    for (Control label : panel::kLabels) {
        captions.push_back({Wide(panel::kControls[label].caption), Pixels(panel::kControls[label].width, dots_per_inch)});
    }
    for (const char *text : panel::kWidestDisplayTexts) {
        captions.push_back({Wide(text), Pixels(panel::kControls[panel::Label1].width, dots_per_inch)});
    }
    HFONT font = CreateWindowFont(dots_per_inch, captions);
    for (std::size_t at = 0; at < panel::kControlCount; ++at) {
        const ControlPlace &place = panel::kControls[at];
        MoveWindow(controls_[at], Pixels(place.left, dots_per_inch), Pixels(place.top, dots_per_inch),
                   Pixels(place.width, dots_per_inch), Pixels(place.height, dots_per_inch), TRUE);
        SendMessageW(controls_[at], WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    if (font_ != nullptr) DeleteObject(font_);
    font_ = font;
}

LRESULT CALLBACK Form1::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto *form = static_cast<Form1 *>(reinterpret_cast<CREATESTRUCTW *>(lparam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto *form = reinterpret_cast<Form1 *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr || form->window_ == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    return form->Handle(message, wparam, lparam);
}

LRESULT Form1::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case kHandoffMessage: handoff_.RunWaiting(); return 0;
        case WM_HSCROLL:
            Scroll(reinterpret_cast<HWND>(lparam), LOWORD(wparam), HIWORD(wparam));
            return 0;
        case WM_COMMAND:
            if (HIWORD(wparam) == BN_CLICKED && LOWORD(wparam) >= kFirstId) {
                panel_.Clicked(static_cast<Control>(LOWORD(wparam) - kFirstId));
            }
            return 0;
        case WM_NOTIFY:
            if (port_tooltips_.AnswerNotification(lparam)) return 0;
            return DefWindowProcW(window_, message, wparam, lparam);
        case WM_CTLCOLORSTATIC: return LabelColours(reinterpret_cast<HWND>(lparam), reinterpret_cast<HDC>(wparam));
        case DM_GETDEFID: {
            // Enter presses the focused push button, as in a dialog; no button is the default.
            const int focused = GetDlgCtrlID(GetFocus()) - kFirstId;
            if (focused < 0 || focused >= static_cast<int>(panel::kControlCount)) return 0;
            const Kind kind = panel::kControls[focused].kind;
            if (kind != Kind::kButton && kind != Kind::kPortButton) return 0;
            return MAKELRESULT(kFirstId + focused, DC_HASDEFID);
        }
        case WM_ACTIVATE:
            // The focus leaves with the window and comes back to the control that had it.
            if (LOWORD(wparam) == WA_INACTIVE) {
                if (HWND focus = GetFocus(); focus != nullptr && IsChild(window_, focus)) last_focus_ = focus;
                return 0;
            }
            SetFocus(last_focus_ != nullptr ? last_focus_ : Item(panel::HScroll1));
            return 0;
        case WM_DPICHANGED: {
            const auto *suggested = reinterpret_cast<const RECT *>(lparam);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            LayOut(HIWORD(wparam));
            return 0;
        }
        case WM_CLOSE:
            Unload();
            DestroyWindow(window_);
            return 0;
        case WM_ENDSESSION:
            // Logging off or shutting down ends the program without WM_CLOSE: the port is
            // closed here, as closing the window closes it.
            if (wparam != FALSE) Unload();
            return 0;
        case WM_DESTROY:
            handoff_.SetWindow(nullptr);
            window_ = nullptr;
            PostQuitMessage(0);
            return 0;
        default: return DefWindowProcW(window_, message, wparam, lparam);
    }
}

bool Form1::TakeDialogKey(MSG &message) {
    return window_ != nullptr && IsDialogMessageW(window_, &message) != FALSE;
}

// Label1 paints nothing behind its text, so the window's white shows through; the legends paint
// their own white. All write black, whatever the system's colours.
LRESULT Form1::LabelColours(HWND label, HDC context) {
    const bool display = label == Item(panel::Label1);
    if (!display && label != Item(panel::Label2) && label != Item(panel::Label3) && label != Item(panel::Label4)) {
        return DefWindowProcW(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context),
                              reinterpret_cast<LPARAM>(label));
    }
    SetTextColor(context, RGB(0, 0, 0));
    if (display) {
        SetBkMode(context, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    SetBkColor(context, RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
}

// Arrow and page steps, the ends and a released thumb set the new value and then raise Change;
// a thumb being dragged and the end of a run of steps raise nothing.
void Form1::Scroll(HWND bar, int code, int position) {
    for (Control slider : panel::kSliders) {
        if (bar != Item(slider)) continue;
        const std::optional<int> value =
            NewScrollValue(panel::kControls[slider].range, SliderValue(slider), ActionOf(code), position);
        if (!value) return;
        SetScrollPos(bar, SB_CTL, *value, TRUE);
        panel_.SliderMoved();
        return;
    }
}

}  // namespace win32
