/*
 * Shows the framebuffer in a Win32 window and turns the window's messages into input. open
 * registers the class, sizes the window to a whole scale of the picture and hands this to
 * CreateWindowExW, so that procedure can route messages to handle. Input reaches the caller only
 * while poll runs: poll sets input_, dispatches every waiting message, then clears it, and each
 * handler checks input_. framebuffer_ is pointed at the latest picture by open, poll and present;
 * paint letterboxes that picture with black bands and draws it with the 16-colour palette.
 */
#include "platform/windows/gdi_window.h"

#include <windows.h>
#include <windowsx.h>

#include <cstdint>

#include "platform/display/window_fit.h"
#include "platform/keycodes.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

constexpr const wchar_t* kClassName = L"KivWindow";

// The BIOS code of a key that sends no character (function, cursor and
// editing keys); 0 for the rest, whose characters arrive as WM_CHAR.
uint16_t bios_code_for_virtual_key(WPARAM key) {
  // A negative GetKeyState means the key was down when the message was made.
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0,
       alt = GetKeyState(VK_MENU) < 0;
  if (key >= VK_F1 && key <= VK_F12)
    return bios_code_for_function_key(static_cast<int>(key - VK_F1 + 1), shift, ctrl, alt);
  struct Cursor {
    WPARAM key;
    CursorKey cursor;
  };
  static constexpr Cursor kCursorKeys[] = {
      {VK_UP, CursorKey::up},         {VK_DOWN, CursorKey::down},
      {VK_LEFT, CursorKey::left},     {VK_RIGHT, CursorKey::right},
      {VK_HOME, CursorKey::home},     {VK_END, CursorKey::end},
      {VK_PRIOR, CursorKey::page_up}, {VK_NEXT, CursorKey::page_down},
      {VK_INSERT, CursorKey::insert}, {VK_DELETE, CursorKey::del}};
  for (const Cursor& c : kCursorKeys)
    if (c.key == key) return bios_code_for_cursor_key(c.cursor, shift, ctrl, alt);
  // Keys that get 0 here go on to DefWindowProcW, and TranslateMessage in poll turns them into
  // WM_CHAR.
  return 0;
}

// Frames at most about 60 a second, input fetched at most every
// millisecond, as in the SDL window.
constexpr FramePace kGdiPace{16667, 0, 0, 1000};

class GdiWindow final : public DisplayBackend {
 public:
  ~GdiWindow() override { close(); }
  FramePace pace() const override { return kGdiPace; }
  bool open(const Framebuffer& framebuffer) override;
  void close() override;
  void poll(const Framebuffer& framebuffer, InputRules& input) override;
  // WM_PAINT redraws from the picture itself: no frame is asked for.
  bool wants_frame() const override { return false; }
  void present(const Frame& frame) override;
  bool wait(int timeout_ms) override;
  void set_title(const std::string& title) override;
  // The pointer is the desktop's own arrow, shown or hidden over the
  // picture (WM_SETCURSOR): each frame says which.
  bool draws_pointer() const override { return true; }
  void move_pointer(int16_t x, int16_t y) override;

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(UINT message, WPARAM w, LPARAM l);
  WindowRect place_in_window() const;
  void paint(HDC dc, const Framebuffer& fb);
  void mouse_at(LPARAM l);
  bool pointer_over_picture() const;

  // procedure compares this with the message's HWND before it calls handle.
  HWND window_ = nullptr;
  // The picture as last polled or presented, for WM_PAINT and the mouse.
  const Framebuffer* framebuffer_ = nullptr;
  // Where input goes while poll dispatches the window's messages.
  InputRules* input_ = nullptr;
  // Hidden at each open; present changes it, and WM_SETCURSOR reads it.
  bool pointer_visible_ = false;
  // Bit 0 is left, bit 1 right, bit 2 middle; it goes with every pointer report.
  uint16_t buttons_ = 0;
};

bool GdiWindow::open(const Framebuffer& framebuffer) {
  // Set first, because the WM_PAINT that UpdateWindow sends below paints from it.
  framebuffer_ = &framebuffer;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  window_class.lpszClassName = kClassName;
  RegisterClassW(&window_class);
  // The picture at the largest whole scale that fits the work area.
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int scale = fit_scale(framebuffer.width, framebuffer.height, work.right - work.left,
                        work.bottom - work.top - GetSystemMetrics(SM_CYCAPTION));
  RECT area{0, 0, framebuffer.width * scale, framebuffer.height * scale};
  // Grows the client size to the outer size, border and caption included, which CreateWindowExW
  // expects.
  AdjustWindowRect(&area, WS_OVERLAPPEDWINDOW, FALSE);
  window_ = CreateWindowExW(0, kClassName, L"KIV", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, area.right - area.left, area.bottom - area.top, nullptr,
                            nullptr, instance, this);
  if (!window_) return false;
  // Clears what an earlier open may have left.
  pointer_visible_ = false;
  buttons_ = 0;
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  return true;
}

void GdiWindow::close() {
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
  input_ = nullptr;
}

LRESULT CALLBACK GdiWindow::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto create = reinterpret_cast<CREATESTRUCTW*>(l);
    // Stored at the first message, so every later message of this window can find its object.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto self = reinterpret_cast<GdiWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // window_ is still null until CreateWindowExW returns, so the messages sent during creation go
  // straight to DefWindowProcW.
  if (self && self->window_ == window) return self->handle(message, w, l);
  return DefWindowProcW(window, message, w, l);
}

WindowRect GdiWindow::place_in_window() const {
  RECT client{};
  GetClientRect(window_, &client);
  // The client rectangle starts at 0,0, so right and bottom are its width and height.
  return letterbox(framebuffer_->width, framebuffer_->height, client.right, client.bottom);
}

void GdiWindow::mouse_at(LPARAM l) {
  if (!input_) return;
  // Window pixels are mapped to picture pixels through the same letterbox that paint uses.
  ScreenPoint p = window_to_screen(place_in_window(), framebuffer_->width, framebuffer_->height,
                                   GET_X_LPARAM(l), GET_Y_LPARAM(l));
  input_->pointer(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), buttons_);
}

LRESULT GdiWindow::handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window_, &ps);
      paint(dc, *framebuffer_);
      EndPaint(window_, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint covers the whole client area
    case WM_SIZE:
      // The letterbox depends on the client size, so the whole area is marked for painting again.
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_CLOSE:
      // Returning 0 without DefWindowProcW keeps the window open; the input decides what closing
      // means.
      if (input_) input_->close();
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // WM_SYSKEYDOWN carries keys pressed with Alt, and F10; keys without a BIOS code break to
      // DefWindowProcW.
      if (uint16_t code = bios_code_for_virtual_key(w)) {
        if (input_) input_->key(code);
        return 0;
      }
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
      // A character without a BIOS code is dropped, yet still counts as handled.
      if (uint16_t code = bios_code_for_unicode(static_cast<uint32_t>(w)))
        if (input_) input_->key(code);
      return 0;
    case WM_MOUSEMOVE:
      mouse_at(l);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      // The state is rebuilt from the mask that each message carries: left and middle held give 1
      // | 4 = 5.
      buttons_ = static_cast<uint16_t>(((w & MK_LBUTTON) ? 1 : 0) | ((w & MK_RBUTTON) ? 2 : 0) |
                                       ((w & MK_MBUTTON) ? 4 : 0));
      mouse_at(l);
      return 0;
    case WM_SETCURSOR:
      // Only over the client area; on the border and caption, DefWindowProcW sets the sizing
      // cursors. A null cursor hides the pointer.
      if (LOWORD(l) == HTCLIENT) {
        SetCursor(pointer_visible_ ? LoadCursorW(nullptr, IDC_ARROW) : nullptr);
        return TRUE;
      }
      break;
    case WM_DPICHANGED: {
      // Keep the same picture size in inches: take the size Windows suggests.
      auto suggested = reinterpret_cast<const RECT*>(l);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, w, l);
}

void GdiWindow::paint(HDC dc, const Framebuffer& fb) {
  RECT client{};
  GetClientRect(window_, &client);
  // Uses fb rather than framebuffer_, since present paints the frame's own picture.
  WindowRect place = letterbox(fb.width, fb.height, client.right, client.bottom);
  // The border around the picture, then the picture with its palette.
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // The top, bottom, left and right bands; a band has zero size where the picture fills that side,
  // and FillRect then draws nothing.
  RECT bands[4] = {{0, 0, client.right, place.y},
                   {0, place.y + place.h, client.right, client.bottom},
                   {0, place.y, place.x, place.y + place.h},
                   {place.x + place.w, place.y, client.right, place.y + place.h}};
  for (const RECT& band : bands) FillRect(dc, &band, black);
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = fb.width;
  info.header.biHeight = -fb.height;  // top row first
  info.header.biPlanes = 1;
  info.header.biBitCount = 8;
  info.header.biCompression = BI_RGB;
  // Pixels index only the first 16 entries; the other 240 stay zero.
  info.header.biClrUsed = 16;
  for (size_t i = 0; i < 16; ++i) {
    info.colours[i].rgbRed = static_cast<BYTE>(kPalette[i] >> 16);
    info.colours[i].rgbGreen = static_cast<BYTE>(kPalette[i] >> 8);
    info.colours[i].rgbBlue = static_cast<BYTE>(kPalette[i]);
  }
  // DIB rows are whole 32-bit words; the framebuffer's widths are.
  SetStretchBltMode(dc, COLORONCOLOR);
  // Scales fb.width x fb.height to place.w x place.h; because the height is negative, source row 0
  // is the top one.
  StretchDIBits(dc, place.x, place.y, place.w, place.h, 0, 0, fb.width, fb.height, fb.pixels.data(),
                reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
}

void GdiWindow::poll(const Framebuffer& framebuffer, InputRules& input) {
  framebuffer_ = &framebuffer;
  input_ = &input;
  MSG message;
  // Empties the thread's whole queue before returning, not only this window's messages.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Cleared so that messages handled later, such as those from DestroyWindow in close, deliver no
  // input.
  input_ = nullptr;
}

bool GdiWindow::pointer_over_picture() const {
  POINT at{};
  // False when another window covers the point. The letterbox bands count as over the picture,
  // because the test uses the whole client area.
  if (!GetCursorPos(&at) || WindowFromPoint(at) != window_) return false;
  ScreenToClient(window_, &at);
  RECT client{};
  GetClientRect(window_, &client);
  return PtInRect(&client, at) != 0;
}

void GdiWindow::present(const Frame& frame) {
  framebuffer_ = &frame.picture;
  if (frame.pointer_visible != pointer_visible_) {
    pointer_visible_ = frame.pointer_visible;
    // Away from the window, the new state takes effect through WM_SETCURSOR when the pointer
    // enters.
    if (pointer_over_picture())
      SetCursor(pointer_visible_ ? LoadCursorW(nullptr, IDC_ARROW) : nullptr);
  }
  // A frame for the pointer alone leaves the picture as it is.
  if (frame.changed.empty()) return;
  HDC dc = GetDC(window_);
  // Paints the whole picture, not only the changed part.
  paint(dc, frame.picture);
  ReleaseDC(window_, dc);
}

bool GdiWindow::wait(int timeout_ms) {
  DWORD result =
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(timeout_ms), QS_ALLINPUT);
  // A failed wait (WAIT_FAILED) also gives true, so the caller pumps.
  return result != WAIT_TIMEOUT;
}

void GdiWindow::set_title(const std::string& title) {
  if (window_) SetWindowTextW(window_, wide_text(title).c_str());
}

// The reset moves the desktop's pointer only while it is over the window,
// as the SDL window does.
void GdiWindow::move_pointer(int16_t x, int16_t y) {
  // The desktop pointer is moved only while it is already over the client area, so it never jumps
  // into the window.
  if (!window_ || !pointer_over_picture()) return;
  ScreenPoint p =
      screen_to_window(place_in_window(), framebuffer_->width, framebuffer_->height, x, y);
  POINT at{p.x, p.y};
  ClientToScreen(window_, &at);
  SetCursorPos(at.x, at.y);
}

}  // namespace

bool gdi_window_can_open(std::string& problem) {
  // A screen width of zero or less counts as no desktop.
  if (GetSystemMetrics(SM_CXSCREEN) > 0) return true;
  problem = "no desktop to show it on";
  return false;
}

std::unique_ptr<DisplayBackend> make_gdi_window() {
  // Real pixels on a high-DPI screen (the manifest says so too).
  SetProcessDPIAware();
  return std::make_unique<GdiWindow>();
}

}  // namespace platform
