#pragma once
// Handle scopes of the host value walk. Every handle the walk creates lives in the innermost
// open scope; a frame (an array or object in progress) opens a scope of its own only once the
// innermost scope holds enough handles, and closes it when it finishes, or closes and reopens
// it between two of its members. Scopes therefore close in the order they opened, and the
// handles a frame keeps (its container and name list, made before its scope opened) stay valid.

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/host_value_reader.h"

namespace tv::host {

class HostHandleScopes {
 public:
  explicit HostHandleScopes(HostValueReader& host);
  // Closes whatever a failed walk left open.
  ~HostHandleScopes();
  HostHandleScopes(const HostHandleScopes&) = delete;
  HostHandleScopes& operator=(const HostHandleScopes&) = delete;

  // Called before each member of the frame at `frameIndex`, which is the innermost frame.
  // Inline: nearly always the innermost scope still has room.
  HostStatus beforeMember(size_t frameIndex) {
    if (handlesInInnermost() < kHandleBudget) return {};
    return renewScope(frameIndex);
  }
  // Called when the frame at `frameIndex` has finished.
  HostStatus frameFinished(size_t frameIndex);

  // Counts scope closings; a handle made when the count was c is still valid while it is c.
  uint64_t closings() const { return closings_; }

 private:
  struct OpenScope {
    napi_handle_scope scope;
    size_t ownerFrame;
    size_t handlesAtOpen;
  };

  HostStatus open(size_t frameIndex);
  HostStatus closeInnermost();
  // The frame's own scope, if it is the innermost, is closed; a fresh one is opened.
  HostStatus renewScope(size_t frameIndex);
  size_t handlesInInnermost() const {
    const size_t base = open_.empty() ? outerHandlesAtStart_ : open_.back().handlesAtOpen;
    return host_.handlesCreated() - base;
  }

  // About one handle block of the host: few scopes, and little held at any time.
  static constexpr size_t kHandleBudget = 256;

  HostValueReader& host_;
  std::vector<OpenScope> open_;
  size_t outerHandlesAtStart_;
  uint64_t closings_ = 0;
};

}  // namespace tv::host
