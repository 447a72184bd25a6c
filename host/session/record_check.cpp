/*
 * Checks an effect's record field by field before any call into it, and returns the first problem
 * found as one line, or an empty string.
 */
#include "record_check.h"

std::string recordProblem(const AEffect* e) {
  if (!e) return "the entry returned no record";
  if (e->magic != kEffectMagic) return "wrong magic number " + std::to_string(e->magic);
  if (!e->dispatcher || !e->setParameter || !e->getParameter) return "an entry point of the record is null";
  // With effFlagsCanReplacing set, processReplacing must be present; without it, process must be,
  // so the entry a host will pick is never null.
  if ((e->flags & effFlagsCanReplacing) && !e->processReplacing)
    return "the record offers replacing but its processReplacing entry point is null";
  if (!e->process && !e->processReplacing) return "no processing entry point";
  if (!e->process && !(e->flags & effFlagsCanReplacing))
    return "the record's process entry point is null and it does not offer replacing";
  // For example, 2 in and 65 out fails because 65 exceeds kMostChannels.
  if (e->numInputs < 0 || e->numInputs > kMostChannels || e->numOutputs < 0 || e->numOutputs > kMostChannels)
    return "implausible channel counts " + std::to_string(e->numInputs) + " in, " + std::to_string(e->numOutputs) + " out";
  if (e->numParams < 0 || e->numParams > kMostParametersOrPrograms || e->numPrograms < 0 ||
      e->numPrograms > kMostParametersOrPrograms)
    return "implausible parameter or program count";
  return "";
}
