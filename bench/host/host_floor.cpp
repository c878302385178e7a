// A bare add-on that measures what the host charges for the results the real add-on hands
// back, with none of our work around it: a text made into a host string, and the dual result
// (its string or strings made into an object `{ masked, raw }` by a factory function, with
// the same Node-API calls). The difference is a floor under the cost a dual call adds to a single
// call. It also makes the Node-API calls a fastSerialize call makes (arguments, the walk of the
// metadata, the result string) and nothing else: a floor under fastSerialize.

#include <node_api.h>

#include <string>
#include <vector>

namespace {

// The texts later results are made from (Latin-1 characters only): the single result and
// the dual result's `masked`, and its `raw` when that differs.
std::string maskedText;
std::string rawText;
bool rawIsMasked = true;

std::string readLatin1(napi_env env, napi_value value) {
  size_t length = 0;
  napi_get_value_string_latin1(env, value, nullptr, 0, &length);
  std::string text(length + 1, '\0');
  napi_get_value_string_latin1(env, value, text.data(), length + 1, &length);
  text.resize(length);
  return text;
}

// setTexts(masked[, raw])
napi_value setTexts(napi_env env, napi_callback_info info) {
  size_t argc = 2;
  napi_value argv[2] = {nullptr, nullptr};
  napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr);
  maskedText = readLatin1(env, argv[0]);
  rawIsMasked = argc < 2;
  rawText = rawIsMasked ? std::string() : readLatin1(env, argv[1]);
  return nullptr;
}

napi_value makeString(napi_env env, const std::string& text) {
  napi_value value = nullptr;
  napi_create_string_latin1(env, text.data(), text.size(), &value);
  return value;
}

napi_value textResult(napi_env env, napi_callback_info) {
  return makeString(env, maskedText);
}

// The function the add-on makes once per environment for its dual result.
napi_ref dualFactory = nullptr;

napi_value makeDualFactory(napi_env env) {
  static constexpr char kSource[] =
      "(function dualResult(masked, raw) { return { masked, raw }; })";
  napi_value source = nullptr;
  napi_value factory = nullptr;
  napi_create_string_latin1(env, kSource, sizeof kSource - 1, &source);
  napi_run_script(env, source, &factory);
  napi_create_reference(env, factory, 1, &dualFactory);
  return factory;
}

// As the add-on does: one host string when the texts are equal, two otherwise, passed to the
// factory.
napi_value dualResult(napi_env env, napi_callback_info) {
  napi_value texts[2] = {makeString(env, maskedText), nullptr};
  texts[1] = rawIsMasked ? texts[0] : makeString(env, rawText);
  napi_value factory = nullptr;
  napi_value receiver = nullptr;
  napi_value object = nullptr;
  napi_get_reference_value(env, dualFactory, &factory);
  napi_get_undefined(env, &receiver);
  napi_call_function(env, receiver, factory, 2, texts, &object);
  return object;
}

// The host calls of the metadata walk for one value: its type, then what its kind reads.
class HostCallWalk {
 public:
  explicit HostCallWalk(napi_env env) : env_(env) {}

  void value(napi_value value) {
    napi_valuetype type = napi_undefined;
    napi_typeof(env_, value, &type);
    typed(value, type);
  }

  void text(napi_value value) {
    size_t written = 0;
    napi_get_value_string_utf8(env_, value, buffer_, sizeof buffer_, &written);
    if (written + 5 > sizeof buffer_) {
      size_t length = 0;
      napi_get_value_string_utf8(env_, value, nullptr, 0, &length);
      std::string whole(length + 1, '\0');
      napi_get_value_string_utf8(env_, value, whole.data(), whole.size(), &written);
    }
  }

 private:
  void typed(napi_value value, napi_valuetype type) {
    switch (type) {
      case napi_boolean: {
        bool flag = false;
        napi_get_value_bool(env_, value, &flag);
        return;
      }
      case napi_number: {
        double number = 0;
        napi_get_value_double(env_, value, &number);
        return;
      }
      case napi_string:
        text(value);
        return;
      case napi_object:
        object(value);
        return;
      default:
        return;
    }
  }

  void object(napi_value object) {
    bool flag = false;
    napi_is_error(env_, object, &flag);
    if (flag) {
      for (const char* name : {"name", "message", "stack"}) {
        napi_value member = nullptr;
        napi_get_named_property(env_, object, name, &member);
        text(member);
      }
      return;
    }
    for (napi_value onPath : path_) napi_strict_equals(env_, onPath, object, &flag);
    bool isArray = false;
    napi_is_array(env_, object, &isArray);
    napi_value names = nullptr;
    if (!isArray) napi_get_property_names(env_, object, &names);
    uint32_t count = 0;
    napi_get_array_length(env_, isArray ? object : names, &count);
    path_.push_back(object);
    for (uint32_t i = 0; i < count && i < (isArray ? 1000u : 500u); ++i) {
      napi_value item = nullptr;
      if (isArray) {
        napi_get_element(env_, object, i, &item);
      } else {
        napi_value name = nullptr;
        napi_get_element(env_, names, i, &name);
        text(name);
        napi_get_property(env_, object, name, &item);
      }
      value(item);
    }
    path_.pop_back();
  }

  napi_env env_;
  std::vector<napi_value> path_;
  char buffer_[256];
};

// fastSerialize's arguments read, its metadata walked and the last texts given to setTexts
// returned, with nothing done with what is read.
napi_value fastSerializeCalls(napi_env env, napi_callback_info info) {
  size_t argc = 5;
  napi_value argv[5] = {};
  napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr);
  HostCallWalk walk(env);
  for (int i : {0, 1, 3}) walk.text(argv[i]);
  double timestamp = 0;
  napi_get_value_double(env, argv[2], &timestamp);
  walk.value(argv[4]);
  return makeString(env, maskedText);
}

void exportFunction(napi_env env, napi_value exports, const char* name, napi_callback callback) {
  napi_value function = nullptr;
  napi_create_function(env, name, NAPI_AUTO_LENGTH, callback, nullptr, &function);
  napi_set_named_property(env, exports, name, function);
}

}  // namespace

extern "C" NAPI_MODULE_EXPORT napi_value napi_register_module_v1(napi_env env, napi_value exports) {
  exportFunction(env, exports, "setTexts", setTexts);
  exportFunction(env, exports, "textResult", textResult);
  exportFunction(env, exports, "dualResult", dualResult);
  exportFunction(env, exports, "fastSerializeCalls", fastSerializeCalls);
  makeDualFactory(env);
  return exports;
}
