/*
 * Implements EffectInstance's ownership of one plug-in record. The constructor calls the entry,
 * the move operations hand the record on and leave the source empty, and close() sends effClose at
 * most once before forgetting the record. Each call into the plug-in runs inside a
 * plugin_call::Scope naming its kind.
 */
#include "effect_instance.h"

#include <cstring>
#include <utility>

EffectInstance::EffectInstance(PluginEntryProc entry, audioMasterCallback host) {
  if (!entry) return;
  plugin_call::Scope call(plugin_call::Kind::Entry);
  record = entry(host);
}

EffectInstance::~EffectInstance() { close(); }

EffectInstance::EffectInstance(EffectInstance&& other) noexcept
    : record(std::exchange(other.record, nullptr)) {}

EffectInstance& EffectInstance::operator=(EffectInstance&& other) noexcept {
  if (this != &other) {
    // The record held now is closed before this one takes the other's record.
    close();
    record = std::exchange(other.record, nullptr);
  }
  return *this;
}

void EffectInstance::close() {
  if (record) {
    plugin_call::Scope call(plugin_call::Kind::Opcode, effClose);
    record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
  }
  record = nullptr;
}

std::intptr_t EffectInstance::dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                       void* ptr, float opt) const {
  plugin_call::Scope call(plugin_call::Kind::Opcode, opcode, index);
  return record->dispatcher(record, opcode, index, value, ptr, opt);
}

std::string EffectInstance::text(std::int32_t opcode, std::int32_t index, bool* terminated) const {
  char buffer[kTextBufferSize];
  // The buffer is filled with a non-zero byte, so one the effect leaves unterminated contains no
  // zero byte for memchr to find.
  std::memset(buffer, 0x55, sizeof buffer);
  dispatch(opcode, index, 0, buffer);
  const bool ends = std::memchr(buffer, 0, sizeof buffer) != nullptr;
  if (terminated) *terminated = ends;
  // Without a terminator, the whole buffer becomes the text, marker bytes included.
  return std::string(buffer, ends ? std::strlen(buffer) : sizeof buffer);
}
