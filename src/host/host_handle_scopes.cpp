/*
 * Opens and closes Node-API handle scopes on a stack, innermost last. The host reader's count of
 * created handles only grows, so each level keeps a base to subtract from it.
 */
#include "host/host_handle_scopes.h"

namespace tv::host {

HostHandleScopes::HostHandleScopes(HostValueReader& host)
    : host_(host), outerHandlesAtStart_(host.handlesCreated()) {}

HostHandleScopes::~HostHandleScopes() {
  while (!open_.empty()) {
    napi_close_handle_scope(host_.env(), open_.back().scope);
    open_.pop_back();
  }
}

HostStatus HostHandleScopes::open(size_t frameIndex) {
  napi_handle_scope scope = nullptr;
  napi_status status = napi_open_handle_scope(host_.env(), &scope);
  if (status != napi_ok) return hostFailure(status, "napi_open_handle_scope");
  open_.push_back({scope, frameIndex, host_.handlesCreated()});
  return {};
}

// Raises the base below by what was released: with an outer base of 0 and a scope opened at 256
// and closed at 512, the outer base becomes 256 and its count is 256 again.
HostStatus HostHandleScopes::closeInnermost() {
  const OpenScope closed = open_.back();
  open_.pop_back();
  ++closings_;
  napi_status status = napi_close_handle_scope(host_.env(), closed.scope);
  if (status != napi_ok) return hostFailure(status, "napi_close_handle_scope");
  // The handles made in the closed scope are gone; the scope below holds only its own again.
  const size_t released = host_.handlesCreated() - closed.handlesAtOpen;
  (open_.empty() ? outerHandlesAtStart_ : open_.back().handlesAtOpen) += released;
  return {};
}

HostStatus HostHandleScopes::renewScope(size_t frameIndex) {
  // A scope owned by another frame stays open, since it may hold this frame's container.
  if (!open_.empty() && open_.back().ownerFrame == frameIndex) {
    if (auto closed = closeInnermost(); !closed) return closed;
  }
  return open(frameIndex);
}

HostStatus HostHandleScopes::frameFinished(size_t frameIndex) {
  if (open_.empty() || open_.back().ownerFrame != frameIndex) return {};
  return closeInnermost();
}

}  // namespace tv::host
