#pragma once
// X11HotKeys: hot keys as passive key grabs on the root window (XGrabKey). Each hot key is
// grabbed four times, with and without CapsLock and NumLock, because X matches the modifier
// state exactly and a lit NumLock would otherwise disable the security key. The Windows key is
// Mod4, Alt Mod1.
//
// The object owns its own display connection. Watch ConnectionFd() for reading (the reactor)
// and call ProcessEvents() when it is readable; the handler runs inside ProcessEvents(). One
// thread only (the main thread).

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/x11_input/hot_key_registry.h"

typedef struct _XDisplay Display;

namespace kx::platform {

class X11HotKeys final : public HotKeyRegistry {
 public:
  // Null when the display cannot be opened.
  static std::unique_ptr<X11HotKeys> Open(const std::string& display_name,
                                          std::function<void(int id)> on_press);
  ~X11HotKeys() override;
  X11HotKeys(const X11HotKeys&) = delete;
  X11HotKeys& operator=(const X11HotKeys&) = delete;

  bool Register(int id, int virtual_key, int combination) override;
  void Unregister(int id) override;

  int ConnectionFd() const;
  // Handles every event that has arrived; calls the handler for each hot-key press.
  void ProcessEvents();

 private:
  struct Grab {
    int keycode;
    unsigned modifiers;
  };

  X11HotKeys(Display* display, std::function<void(int id)> on_press);
  unsigned NumLockMask();
  void Ungrab(const Grab& grab);

  Display* display_;
  std::function<void(int id)> on_press_;
  std::map<int, Grab> grabs_;
};

}  // namespace kx::platform
