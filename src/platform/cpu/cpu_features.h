#pragma once

namespace qor::platform {

/// What the processor offers beyond the build's baseline, for the few loops that take wider
/// steps where it can. Asked on first use (the processor's description is filled in by a
/// constructor of its own that need not have run before a caller's); false off x86-64.
/// Queue: any.
namespace CpuFeatures {

bool hasAvx();
bool hasAvx2();

}  // namespace CpuFeatures

}  // namespace qor::platform
