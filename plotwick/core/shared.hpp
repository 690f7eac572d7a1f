#pragma once

namespace plotwick {

// A public class without members, kept for hosts that name it; the library does not use it.
class CShared {};

}  // namespace plotwick
