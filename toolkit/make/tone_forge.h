// Forging from photographs: the price of a run in the tone pictures searched
// to the least at which the text still closes, so that they have as many
// runs, and as much of their photographs' detail, as the budget allows.
#ifndef PORTRAIT_MAKE_TONE_FORGE_H_
#define PORTRAIT_MAKE_TONE_FORGE_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/drawing.h"
#include "make/base.h"
#include "make/forge.h"
#include "model/codes.h"
#include "model/source.h"

namespace portrait {

/// Whether any of `drawings` is a tone drawing (its rule the tone rule).
bool HasTone(const std::array<Drawing, kPictures>& drawings);

/// `drawings` with each tone drawing's run priced at `price` times its
/// weight: the pictures share one text, so a photograph that asks for
/// little ink gets a large picture, where a run changes less of it. A
/// run's worth to a picture's tone figure goes as its cells (the text over
/// its share of ink) times the variance of its shades; the weights are
/// that, over their mean.
std::array<Drawing, kPictures> Priced(
    const std::array<Drawing, kPictures>& drawings, uint32_t price);

/// `drawings` with each tone drawing's shades lifted by `lift` thousandths
/// of what each cell lacks of full ink: more ink, so that a smaller picture
/// holds the text.
std::array<Drawing, kPictures> Lifted(
    const std::array<Drawing, kPictures>& drawings, uint16_t lift);

/// The prices of a run the search tries, in order, the cheapest first.
std::vector<uint32_t> RunPriceLadder();

/// Forges as ForgeSource does. With tone drawings among `drawings`, their
/// price of a run (Priced) is searched along RunPriceLadder to the least at
/// which the forge succeeds, from the rung most photographs close at; with no
/// size and no targets asked, the pictures then fill the buffer
/// (ForgeAims::fill_buffer). A photograph so dark (on its background) that no
/// price holds the text within the buffer has its shades lifted (Lifted), a
/// fifth of the way to full ink at a time, until one does. Fails as ForgeSource
/// does when none succeeds even so. `price` and `lift`, when given, get the
/// price and the lift chosen (0 with no tone drawing).
[[nodiscard]] bool ForgeWithTones(
    const Base& base, const std::array<Drawing, kPictures>& drawings,
    const ForgeAims& aims, Forged* forged, Failure* failure,
    uint32_t* price = nullptr, uint16_t* lift = nullptr);

}  // namespace portrait

#endif  // PORTRAIT_MAKE_TONE_FORGE_H_
