// Compiled as part of the NF-e layer: a header of its own module and of the layer below it.
#include "core/money.h"
#include "nfe/NFe.h"

quiral::Money probeLower() { return quiral::Money{}; }
