#pragma once
// Layers of two documents whose thumbnails need rendering only once: where
// everything the thumbnail renderer reads is the same on both sides, the
// thumbnails of one are those of the other, and a plane stored byte for byte
// like one already checked passes its own check too.
namespace tandrel {

class CPSDLayer;

// Whether the thumbnails of `a` and `b` come out equal: their documents have
// the same size, colour mode, depth, channel count and colour mode data, and
// the layers the same rectangle, the same channels in the same order with
// planes stored alike (compression, geometry and every byte), and the same
// layer mask and vector mask. Reads every stored byte of both layers at
// worst; far cheaper than decoding them. With `colourPlanesAlike` the caller
// knows the colour, transparency and layer mask planes to be stored alike
// (a comparison found them so), and only the other mask channels' bytes
// are compared.
bool ThumbnailsAlike(const CPSDLayer& a, const CPSDLayer& b, bool colourPlanesAlike = false);

// After `checked`'s planes were decoded for its thumbnails: each plane of
// `twin` whose check is pending is noted sound where its counterpart in
// `checked` was found sound, with what that check found. Only for layers that
// are ThumbnailsAlike; a plane whose counterpart is still pending stays
// pending for its document's own check.
void CarrySoundPlanes(const CPSDLayer& checked, const CPSDLayer& twin);

}  // namespace tandrel
