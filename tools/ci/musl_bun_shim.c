/* Only for running musl Bun in the checks of the musl add-ons (tools/ci/musl_bun.sh). musl Bun
 * needs a libstdc++ built for musl, which Debian lacks; the check hands it Debian's glibc-built
 * one, and this library gives that one the few glibc symbols it asks for and musl lacks. It is
 * named after glibc's dynamic loader, which that libstdc++ names as a dependency. The add-on
 * needs none of this: it depends on musl's libc.so alone. */
#include <locale.h>
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/auxv.h>
#include <time.h>
#include <unistd.h>

/* Zero: the process may have several threads, so reference counts stay atomic. */
char __libc_single_threaded = 0;

size_t __strftime_l(char *out, size_t size, const char *format, const struct tm *time,
                    locale_t locale) {
  return strftime_l(out, size, format, time, locale);
}

uint32_t arc4random(void) {
  uint32_t value;
  if (getentropy(&value, sizeof value) != 0) abort();
  return value;
}

/* Asked for by the arm64 libstdc++'s atomics, to learn what the processor has. */
unsigned long __getauxval(unsigned long type) { return getauxval(type); }

/* No object lookup: the unwinder then walks the loaded objects with dl_iterate_phdr. */
int _dl_find_object(void *address, void *result) {
  (void)address;
  (void)result;
  return -1;
}

/* thread_local destructors, run when their thread ends, last registered first. */
struct thread_destructor {
  void (*run)(void *);
  void *object;
  struct thread_destructor *next;
};
static pthread_key_t destructors_key;
static pthread_once_t destructors_once = PTHREAD_ONCE_INIT;

static void run_destructors(void *list) {
  for (struct thread_destructor *entry = list; entry != NULL;) {
    struct thread_destructor *next = entry->next;
    entry->run(entry->object);
    free(entry);
    entry = next;
  }
}

static void make_destructors_key(void) { pthread_key_create(&destructors_key, run_destructors); }

int __cxa_thread_atexit_impl(void (*run)(void *), void *object, void *dso) {
  (void)dso;
  pthread_once(&destructors_once, make_destructors_key);
  struct thread_destructor *entry = malloc(sizeof *entry);
  if (entry == NULL) return -1;
  entry->run = run;
  entry->object = object;
  entry->next = pthread_getspecific(destructors_key);
  return pthread_setspecific(destructors_key, entry);
}

#if defined(__x86_64__)
/* libgcc's CPU model, left empty: code that reads it takes its plain paths. */
struct {
  unsigned vendor, type, subtype, features[1];
} __cpu_model;
unsigned __cpu_features2[3];
int __cpu_indicator_init(void) { return 0; }
#endif
