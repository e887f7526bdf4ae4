#pragma once
// Installing a table of services from a higher layer: each slot the caller
// left empty keeps the default that answers as if that layer were absent.

template <class F>
void PrgTakeServiceSlot(F& slot, F given, F fallback) {
  slot = given != nullptr ? given : fallback;
}
