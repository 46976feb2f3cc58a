// Includes the one header LAYER_PROBE_HEADER names. Compiled against one
// layer's target, it builds only when that header belongs to the layer or to
// a layer beneath it.
#include LAYER_PROBE_HEADER
