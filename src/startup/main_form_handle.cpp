/*
 * Turns each Post... call into a closure queued with Reactor::Post that, when run, calls the
 * matching TMainForm handler through Dispatch. Every copy of a handle shares one Target, which
 * Record and Clear set.
 */
#include "startup/main_form_handle.h"

#include <utility>

#include "startup/main_form.h"

namespace kx::startup {

MainFormHandle::MainFormHandle(platform::Reactor& reactor)
    : reactor_(&reactor), target_(std::make_shared<Target>()) {}

template <typename Handler>
void MainFormHandle::Deliver(Handler handler) const {
  // The closure keeps its own share of Target and checks form only when it runs, so a message
  // posted before Clear is dropped.
  reactor_->Post([target = target_, handler = std::move(handler)]() mutable {
    if (target->form != nullptr) target->form->Dispatch(handler);
  });
}

void MainFormHandle::PostSessionEnded(bool restart) const {
  Deliver([restart](TMainForm& form) { form.WMSessionEnded(restart); });
}

void MainFormHandle::PostShowServerMessage(std::string text) const {
  Deliver([text = std::move(text)](TMainForm& form) { form.WMShowServerMessage(text); });
}

void MainFormHandle::PostTransportConnected() const {
  Deliver([](TMainForm& form) { form.WMTransportConnected(); });
}

void MainFormHandle::PostPanelSettled() const {
  Deliver([](TMainForm& form) { form.WMPanelSettled(); });
}

void MainFormHandle::PostDragNotify(int code) const {
  Deliver([code](TMainForm& form) { form.WMDragNotify(code); });
}

void MainFormHandle::PostHotKey(int id) const {
  Deliver([id](TMainForm& form) { form.HotKeyPressed(id); });
}

}  // namespace kx::startup
