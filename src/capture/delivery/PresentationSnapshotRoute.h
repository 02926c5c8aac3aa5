#pragma once

class CaptureDeliveryPipeline;
class PresentationControlling;

// A presentation snapshot goes where a copied screenshot goes: a file, the clipboard and a
// card, never shadowed; once the pipeline has gone, nowhere.
namespace PresentationSnapshotRoute {
// Replaces what the presentation's snapshot report held.
void wire(PresentationControlling& presentation, CaptureDeliveryPipeline& pipeline);
} // namespace PresentationSnapshotRoute
