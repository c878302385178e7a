#pragma once
// The host objects whose conversion is in progress, from the metadata value down to the
// current value, compared by identity. A short path is scanned with napi_strict_equals; once
// the path is long, it is mirrored into a host Set (made once per walk, its has/add/delete read
// once from Set.prototype), so every test costs the same whatever the depth.

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/host_handle_scopes.h"
#include "host/host_value_reader.h"
#include "host/inline_stack.h"

namespace tv::host {

// The host Set behind a long path. It lives across scopes through references; its handles are
// refreshed after a scope closing may have released them. (Declared outside HostPathSet so that
// it is complete, with its default member initializers, where std::optional needs it.)
struct HostMirrorSet {
  napi_env env = nullptr;
  napi_ref references[4] = {};  // the Set, then has, add, delete
  napi_value handles[4] = {};
  uint64_t handlesMadeAt = 0;  // HostHandleScopes::closings() when `handles` were made
};

class HostPathSet {
 public:
  HostPathSet() = default;
  ~HostPathSet();
  HostPathSet(const HostPathSet&) = delete;
  HostPathSet& operator=(const HostPathSet&) = delete;

  // True when the same object is on the path.
  HostResult<bool> contains(HostValueReader& host, const HostHandleScopes& scopes,
                            napi_value object);
  // Appends an object that is not on the path; the handle must stay valid until it leaves.
  HostStatus push(HostValueReader& host, const HostHandleScopes& scopes, napi_value object);
  // Removes the object appended last.
  HostStatus pop(HostValueReader& host, const HostHandleScopes& scopes);

  size_t size() const { return path_.size(); }

 private:
  using MirrorSet = HostMirrorSet;
  enum MirrorMember { Set, Has, Add, Delete };

  HostStatus createMirror(HostValueReader& host, const HostHandleScopes& scopes);
  HostStatus refreshHandles(HostValueReader& host, const HostHandleScopes& scopes);
  HostResult<napi_value> callMirror(HostValueReader& host, const HostHandleScopes& scopes,
                                    MirrorMember method, napi_value object);
  // Brings the mirror up to the whole path.
  HostStatus mirrorPath(HostValueReader& host, const HostHandleScopes& scopes);

  // Up to this length the scan is cheaper than a Set call.
  static constexpr size_t kScanLimit = 16;

  // A path that is scanned lives inside the object.
  InlineStack<napi_value, kScanLimit> path_;
  size_t mirrored_ = 0;  // path_[0, mirrored_) are in the host Set
  std::optional<MirrorSet> mirror_;
};

}  // namespace tv::host
