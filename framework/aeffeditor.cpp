#include "aeffeditor.h"

std::int32_t AEffEditor::getRect(ERect** rect) {
  *rect = nullptr;
  return 0;
}

std::int32_t AEffEditor::open(void* window) {
  systemWindow = window;
  return 0;
}

void AEffEditor::idle() {
  // Cleared first, in one step with the test, so that an update posted meanwhile (by the
  // update itself or by another thread) is not lost but runs at the next idle.
  if (updateFlag.exchange(0, std::memory_order_acq_rel)) update();
}
