/*
 * Detects whether a host object is already among those being converted. Paths shorter than
 * `kScanLimit` are compared entry by entry; from that length on a host Set answers, created on
 * first need and then kept. `mirrored_` tells how much of the path's front the Set holds, which
 * lets entries pushed during scanning be added later. Calls to the Set's methods go through
 * `callMirror`, which first renews handles that a scope closing may have released.
 */
#include "host/host_path_set.h"

namespace tv::host {

HostPathSet::~HostPathSet() {
  if (!mirror_) return;
  // Slots stay null when `createMirror` failed before reaching them.
  for (napi_ref reference : mirror_->references) {
    if (reference != nullptr) napi_delete_reference(mirror_->env, reference);
  }
}

HostStatus HostPathSet::createMirror(HostValueReader& host, const HostHandleScopes& scopes) {
  MirrorSet& mirror = mirror_.emplace();
  mirror.env = host.env();
  auto global = host.global();
  if (!global) return fail(global.error());
  auto constructor = host.namedProperty(*global, "Set");
  if (!constructor) return fail(constructor.error());
  auto set = host.construct(*constructor);
  if (!set) return fail(set.error());
  auto prototype = host.namedProperty(*constructor, "prototype");
  if (!prototype) return fail(prototype.error());
  mirror.handles[Set] = *set;
  const char* const methodNames[] = {"has", "add", "delete"};
  // The names must stand in the enum's order from `Has` on, as `method - Has` picks them.
  for (int method = Has; method <= Delete; ++method) {
    auto function = host.namedProperty(*prototype, methodNames[method - Has]);
    if (!function) return fail(function.error());
    mirror.handles[method] = *function;
  }
  for (int member = Set; member <= Delete; ++member) {
    auto reference = host.createReference(mirror.handles[member]);
    if (!reference) return fail(reference.error());
    mirror.references[member] = *reference;
  }
  mirror.handlesMadeAt = scopes.closings();
  return {};
}

HostStatus HostPathSet::refreshHandles(HostValueReader& host, const HostHandleScopes& scopes) {
  MirrorSet& mirror = *mirror_;
  if (mirror.handlesMadeAt == scopes.closings()) return {};
  for (int member = Set; member <= Delete; ++member) {
    auto handle = host.referenceValue(mirror.references[member]);
    if (!handle) return fail(handle.error());
    mirror.handles[member] = *handle;
  }
  // The new handles belong to the scope open now, so they hold until the next closing.
  mirror.handlesMadeAt = scopes.closings();
  return {};
}

HostResult<napi_value> HostPathSet::callMirror(HostValueReader& host,
                                               const HostHandleScopes& scopes, MirrorMember method,
                                               napi_value object) {
  if (auto refreshed = refreshHandles(host, scopes); !refreshed) return fail(refreshed.error());
  return host.call(mirror_->handles[Set], mirror_->handles[method], object);
}

HostStatus HostPathSet::mirrorPath(HostValueReader& host, const HostHandleScopes& scopes) {
  if (!mirror_) {
    if (auto created = createMirror(host, scopes); !created) return created;
  }
  // Adds just the missing tail. If 16 mirrored entries shrink to 10 and grow back to 16 by scanned
  // pushes, entries 10 to 15 are added here. The count moves only after a successful add.
  for (; mirrored_ < path_.size(); ++mirrored_) {
    auto added = callMirror(host, scopes, Add, path_[mirrored_]);
    if (!added) return fail(added.error());
  }
  return {};
}

HostResult<bool> HostPathSet::contains(HostValueReader& host, const HostHandleScopes& scopes,
                                       napi_value object) {
  if (path_.size() < kScanLimit) {
    for (size_t at = path_.size(); at-- > 0;) {
      auto same = host.strictEquals(path_[at], object);
      if (!same) return fail(same.error());
      if (*same) return true;
    }
    return false;
  }
  if (auto mirrored = mirrorPath(host, scopes); !mirrored) return fail(mirrored.error());
  auto found = callMirror(host, scopes, Has, object);
  if (!found) return fail(found.error());
  return host.boolValue(*found);
}

HostStatus HostPathSet::push(HostValueReader& host, const HostHandleScopes& scopes,
                             napi_value object) {
  if (path_.size() >= kScanLimit) {
    // The earlier entries must go in first, or counting this object would break the rule that the
    // mirrored entries are the front of the path.
    if (auto mirrored = mirrorPath(host, scopes); !mirrored) return mirrored;
    auto added = callMirror(host, scopes, Add, object);
    if (!added) return fail(added.error());
    ++mirrored_;
  }
  path_.push_back(object);
  return {};
}

HostStatus HostPathSet::pop(HostValueReader& host, const HostHandleScopes& scopes) {
  // The last entry is in the Set only when the whole path is mirrored; with 11 entries and 10
  // mirrored, no host call is needed. The deletion comes before `pop_back` because it still needs
  // the handle.
  if (mirrored_ == path_.size()) {
    auto removed = callMirror(host, scopes, Delete, path_.back());
    if (!removed) return fail(removed.error());
    --mirrored_;
  }
  path_.pop_back();
  return {};
}

}  // namespace tv::host
