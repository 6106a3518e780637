// Turning a state's enums into the kernel instantiation of one kernel family (the plain loops or
// the SSE2 ones). A family is a struct with static member templates Test<CMP, MODE>, Sample<FMT,
// FILTER, AU, AV, KEY>, Combine<COP, AOP>, Replace<FMT> and Blend<FMT, SRC, DST>, as far as it is
// asked for them.
// Only platform/raster includes this.
#pragma once

#include "platform/raster/Raster_local.h"

namespace raster_select {

// The depth tests that compare (ALWAYS gives every pixel with its value); null for NEVER.
template <class K, RasterDepthMode MODE> RasterDepthFn DepthTest(RasterCompare cmp) {
    // Each case names a separate instantiation, so the comparison is fixed inside the kernel and
    // not decided per pixel.
    switch (cmp) {
    case RASTER_CMP_LESS:
        return &K::template Test<RASTER_CMP_LESS, MODE>;
    case RASTER_CMP_EQUAL:
        return &K::template Test<RASTER_CMP_EQUAL, MODE>;
    case RASTER_CMP_LESSEQUAL:
        return &K::template Test<RASTER_CMP_LESSEQUAL, MODE>;
    case RASTER_CMP_GREATER:
        return &K::template Test<RASTER_CMP_GREATER, MODE>;
    case RASTER_CMP_NOTEQUAL:
        return &K::template Test<RASTER_CMP_NOTEQUAL, MODE>;
    case RASTER_CMP_GREATEREQUAL:
        return &K::template Test<RASTER_CMP_GREATEREQUAL, MODE>;
    case RASTER_CMP_ALWAYS:
        return &K::template Test<RASTER_CMP_ALWAYS, MODE>;
    // NEVER ends here, as does a value outside the enum; the caller has to deal with the null.
    default:
        return nullptr;
    }
}

// Any mode other than W is taken as z. Both branches are instantiated, so the family needs Test
// for both modes; one with w tests alone has to call DepthTest directly, as the AVX-512 selector
// does.
template <class K> RasterDepthFn Depth(RasterCompare cmp, RasterDepthMode mode) {
    return mode == RASTER_DEPTH_W ? DepthTest<K, RASTER_DEPTH_W>(cmp)
                                  : DepthTest<K, RASTER_DEPTH_Z>(cmp);
}

// The innermost step of the texture choice: Texture fixes the format, Filter the filter, Address
// the two address modes, and this the colour key. Each level turns one run-time value into a
// template argument. That makes 16 Sample kernels per format, 80 for the five formats, so another
// option doubles the code of every family.
template <class K, RasterFormat FMT, RasterFilter FILTER, RasterAddress AU, RasterAddress AV>
RasterTexFn Key(bool key) {
    return key ? &K::template Sample<FMT, FILTER, AU, AV, true>
               : &K::template Sample<FMT, FILTER, AU, AV, false>;
}

// The axes are chosen separately, so a texture may wrap in u and clamp in v. Anything other than
// WRAP counts as CLAMP.
template <class K, RasterFormat FMT, RasterFilter FILTER>
RasterTexFn Address(RasterAddress u, RasterAddress v, bool key) {
    if (u == RASTER_ADDRESS_WRAP) {
        return v == RASTER_ADDRESS_WRAP
                   ? Key<K, FMT, FILTER, RASTER_ADDRESS_WRAP, RASTER_ADDRESS_WRAP>(key)
                   : Key<K, FMT, FILTER, RASTER_ADDRESS_WRAP, RASTER_ADDRESS_CLAMP>(key);
    }
    return v == RASTER_ADDRESS_WRAP
               ? Key<K, FMT, FILTER, RASTER_ADDRESS_CLAMP, RASTER_ADDRESS_WRAP>(key)
               : Key<K, FMT, FILTER, RASTER_ADDRESS_CLAMP, RASTER_ADDRESS_CLAMP>(key);
}

// Anything other than BILINEAR is read as POINT, so an unexpected filter value still gives a
// kernel.
template <class K, RasterFormat FMT>
RasterTexFn Filter(RasterFilter filter, RasterAddress u, RasterAddress v, bool key) {
    return filter == RASTER_FILTER_BILINEAR ? Address<K, FMT, RASTER_FILTER_BILINEAR>(u, v, key)
                                            : Address<K, FMT, RASTER_FILTER_POINT>(u, v, key);
}

// Null comes back only for a format outside the five listed; the filter, address and key levels
// below always find a kernel. A new texture format needs its case here and support in the Sample
// of each family that uses this selector.
template <class K>
RasterTexFn Texture(RasterFormat format, RasterFilter filter, RasterAddress u, RasterAddress v,
                    bool key) {
    switch (format) {
    case RASTER_FORMAT_RGB565:
        return Filter<K, RASTER_FORMAT_RGB565>(filter, u, v, key);
    case RASTER_FORMAT_RGB555:
        return Filter<K, RASTER_FORMAT_RGB555>(filter, u, v, key);
    case RASTER_FORMAT_ARGB1555:
        return Filter<K, RASTER_FORMAT_ARGB1555>(filter, u, v, key);
    case RASTER_FORMAT_ARGB4444:
        return Filter<K, RASTER_FORMAT_ARGB4444>(filter, u, v, key);
    case RASTER_FORMAT_A8:
        return Filter<K, RASTER_FORMAT_A8>(filter, u, v, key);
    default:
        return nullptr;
    }
}

// The one-pass shading kernels (texture, modulate and 5-6-5 write at once) of a family whose
// Sample<FMT, BILINEAR, AU, AV, KEY> shades: bilinear 5-6-5 and 5-5-5 textures, the 1-5-5-5 ones
// by the 5-5-5 kernel (their alpha is not needed). Null for what they do not cover.
template <class K>
RasterTexFn Shade(RasterFormat format, RasterFilter filter, RasterAddress u, RasterAddress v) {
    // Goes straight to Address and skips Filter, so a shading family is never instantiated for
    // POINT.
    if (filter != RASTER_FILTER_BILINEAR) {
        return nullptr;
    }
    switch (format) {
    case RASTER_FORMAT_RGB565:
        // The key is fixed to false, so keyed textures have to take the separate stages. Key still
        // instantiates the true variant, which the family's Sample must therefore accept.
        return Address<K, RASTER_FORMAT_RGB565, RASTER_FILTER_BILINEAR>(u, v, false);
    case RASTER_FORMAT_RGB555:
    // Both formats share one kernel, which saves a second set of instantiations.
    case RASTER_FORMAT_ARGB1555:
        return Address<K, RASTER_FORMAT_RGB555, RASTER_FILTER_BILINEAR>(u, v, false);
    default:
        return nullptr;
    }
}

// The second half of the combine choice, with the colour operation already fixed by Color. Values
// other than TEXTURE and MODULATE give DIFFUSE, so the result is never null.
template <class K, RasterColorOp COP> RasterColorFn AlphaOp(RasterAlphaOp alphaOp) {
    switch (alphaOp) {
    case RASTER_ALPHA_TEXTURE:
        return &K::template Combine<COP, RASTER_ALPHA_TEXTURE>;
    case RASTER_ALPHA_MODULATE:
        return &K::template Combine<COP, RASTER_ALPHA_MODULATE>;
    default:
        return &K::template Combine<COP, RASTER_ALPHA_DIFFUSE>;
    }
}

// Six colour operations by three alpha ones make 18 Combine kernels per family. An unknown
// operation falls back to DIFFUSE, so callers always get a kernel.
template <class K> RasterColorFn Color(RasterColorOp colorOp, RasterAlphaOp alphaOp) {
    switch (colorOp) {
    case RASTER_COLOR_TEXTURE:
        return AlphaOp<K, RASTER_COLOR_TEXTURE>(alphaOp);
    case RASTER_COLOR_MODULATE:
        return AlphaOp<K, RASTER_COLOR_MODULATE>(alphaOp);
    case RASTER_COLOR_BLEND:
        return AlphaOp<K, RASTER_COLOR_BLEND>(alphaOp);
    case RASTER_COLOR_ADD:
        return AlphaOp<K, RASTER_COLOR_ADD>(alphaOp);
    case RASTER_COLOR_SUBTRACT:
        return AlphaOp<K, RASTER_COLOR_SUBTRACT>(alphaOp);
    default:
        return AlphaOp<K, RASTER_COLOR_DIFFUSE>(alphaOp);
    }
}

// The last step of the blend choice; the source factor and format are already template arguments.
// The default stands for INVDSTCOLOR, so a factor added to the enum would silently blend as that
// until it gets its own case.
template <class K, RasterFormat FMT, RasterBlend SRC> RasterWriteFn Destination(RasterBlend dst) {
    switch (dst) {
    case RASTER_BLEND_ZERO:
        return &K::template Blend<FMT, SRC, RASTER_BLEND_ZERO>;
    case RASTER_BLEND_ONE:
        return &K::template Blend<FMT, SRC, RASTER_BLEND_ONE>;
    case RASTER_BLEND_SRCALPHA:
        return &K::template Blend<FMT, SRC, RASTER_BLEND_SRCALPHA>;
    case RASTER_BLEND_INVSRCALPHA:
        return &K::template Blend<FMT, SRC, RASTER_BLEND_INVSRCALPHA>;
    case RASTER_BLEND_SRCCOLOR:
        return &K::template Blend<FMT, SRC, RASTER_BLEND_SRCCOLOR>;
    case RASTER_BLEND_INVSRCCOLOR:
        return &K::template Blend<FMT, SRC, RASTER_BLEND_INVSRCCOLOR>;
    case RASTER_BLEND_DSTCOLOR:
        return &K::template Blend<FMT, SRC, RASTER_BLEND_DSTCOLOR>;
    default:
        return &K::template Blend<FMT, SRC, RASTER_BLEND_INVDSTCOLOR>;
    }
}

template <class K, RasterFormat FMT>
RasterWriteFn Source(bool blend, RasterBlend src, RasterBlend dst) {
    // Source times one plus target times zero is the source itself, so this pair takes the plain
    // store and saves the blend arithmetic. With blend false the two factors are ignored, whatever
    // they hold.
    if (!blend || (src == RASTER_BLEND_ONE && dst == RASTER_BLEND_ZERO)) {
        return &K::template Replace<FMT>;
    }
    // Eight source factors by eight destination factors give 64 Blend kernels per target format.
    // As in Destination, the default stands for INVDSTCOLOR.
    switch (src) {
    case RASTER_BLEND_ZERO:
        return Destination<K, FMT, RASTER_BLEND_ZERO>(dst);
    case RASTER_BLEND_ONE:
        return Destination<K, FMT, RASTER_BLEND_ONE>(dst);
    case RASTER_BLEND_SRCALPHA:
        return Destination<K, FMT, RASTER_BLEND_SRCALPHA>(dst);
    case RASTER_BLEND_INVSRCALPHA:
        return Destination<K, FMT, RASTER_BLEND_INVSRCALPHA>(dst);
    case RASTER_BLEND_SRCCOLOR:
        return Destination<K, FMT, RASTER_BLEND_SRCCOLOR>(dst);
    case RASTER_BLEND_INVSRCCOLOR:
        return Destination<K, FMT, RASTER_BLEND_INVSRCCOLOR>(dst);
    case RASTER_BLEND_DSTCOLOR:
        return Destination<K, FMT, RASTER_BLEND_DSTCOLOR>(dst);
    default:
        return Destination<K, FMT, RASTER_BLEND_INVDSTCOLOR>(dst);
    }
}

// Only the two 16-bit formats without alpha can be drawn to; any other target gives null, which
// the caller must not take for a usable kernel. The format is fixed first, so Replace and Blend
// are both built for each target.
template <class K>
RasterWriteFn Write(RasterFormat target, bool blend, RasterBlend src, RasterBlend dst) {
    if (target == RASTER_FORMAT_RGB565) {
        return Source<K, RASTER_FORMAT_RGB565>(blend, src, dst);
    }
    if (target == RASTER_FORMAT_RGB555) {
        return Source<K, RASTER_FORMAT_RGB555>(blend, src, dst);
    }
    return nullptr;
}

} // namespace raster_select
