// Compiled as part of the NF-e layer: the reconciliation sits above it, so this must not compile.
#include "reconcile/reconciliation.h"
