// Base class of an effect's editor window.
//
// Neither of our effects opens a window; the class exists so that the dispatcher can
// forward the editor opcodes when an effect attaches one, and so that parameter changes
// can ask an attached editor to redraw. All operations run on the host's UI thread,
// except postUpdate, which runs on whichever thread changed a parameter.
#pragma once

#include <atomic>
#include <cstdint>

struct ERect {
  std::int16_t top;
  std::int16_t left;
  std::int16_t bottom;
  std::int16_t right;
};

class AEffEditor {
 public:
  AEffEditor() = default;
  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  virtual ~AEffEditor() = default;
  // Opcode 13. Stores the window's rectangle through `rect`; the base has none (null).
  virtual std::int32_t getRect(ERect** rect);
  // Opcode 14, with the host's native window. The base keeps the pointer.
  virtual std::int32_t open(void* window);
  // Opcode 15.
  virtual void close() {}
  // Opcode 19, the host's periodic UI tick: runs at most one pending update.
  virtual void idle();
  // Redraw; called by idle when an update is due.
  virtual void update() {}
  // Asks for one update at the next idle, from whatever changed a parameter: called by
  // setParameter on any host thread, so it only sets the flag (no allocation, no lock).
  // Any number of calls between two idles lead to a single update.
  virtual void postUpdate() { updateFlag.store(1, std::memory_order_release); }

 protected:
  void* systemWindow = nullptr;
  // 1 when an update is due. Set from any thread, cleared by idle on the UI thread; an
  // atomic of the same size and alignment as the plain 32-bit flag, so the layout holds.
  std::atomic<std::int32_t> updateFlag{0};
  static_assert(sizeof(std::atomic<std::int32_t>) == sizeof(std::int32_t) &&
                    alignof(std::atomic<std::int32_t>) == alignof(std::int32_t),
                "the update flag keeps the size and alignment of a 32-bit integer");
  static_assert(std::atomic<std::int32_t>::is_always_lock_free, "postUpdate must not lock");
};
