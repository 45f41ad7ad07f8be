#pragma once
// The link cards of a card set: which card is the primary and which are the
// secondary cards A, B and C (LINKINFO), the route of every station card
// through them (LINKXPT: FirstLevel / SecondLevel, 255 = none) and the
// texts of the mapping window's picture.
#include "core/State.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>

namespace qmb
{

/// Slots of the link cards, 0 = not assigned.
struct LinkChoice {
    int primary = 0;
    int a = 0, b = 0, c = 0;
    bool operator==(const LinkChoice&) const = default;
};

/// Reads the stored choice: a field of 255 is 0, any other value v is slot v + 1.
/// A missing row is reported and reads as nothing assigned.
LinkChoice ReadLinkChoice();

/// Stores the choice in one transaction: with no primary every link field
/// and every route is reset; otherwise each field is written (a new or
/// given-up secondary card clears the routes it makes impossible) and the
/// analog path count follows. False, with nothing written, when a write fails.
bool StoreLinkChoice(const LinkChoice& choice);

/// Codes of one route.
struct LinkRoute {
    int first = 255;
    int second = 255;
    bool operator==(const LinkRoute&) const = default;
};

/// The text of a slot that holds no station card.
inline const QString kNoRouteText = QStringLiteral("-----");

/// The route text of stored codes: FirstLevel 255 is "CPU" whatever the second
/// level; SecondLevel 255 a port of the primary card; else the secondary card
/// from bits 4-5 and its port from bits 0-1 ("" for a card that does not exist).
QString LinkRouteText(int first, int second);
/// The codes of a route text; none for a text that names no route.
std::optional<LinkRoute> LinkRouteCodes(const QString& text);

/// The routes offered with that choice, in the order the lists show them.
QStringList LinkChoices(const LinkChoice& choice);

/// One row of the mapping grid (slot = index + 1).
struct LinkMapRow {
    QString card;  ///< part number of the slot's card, or "No Card"
    QString route; ///< route text, or "-----" for a slot without stations
};
/// The 15 rows for the card set (letters of slots 1 to 15 and beyond).
std::array<LinkMapRow, 15> ReadLinkMapping(std::span<const QString> slotLetters);
/// Writes the route of every row that carries one (not "-----", and a text
/// that names a route) in one transaction. False, with nothing written, when
/// a write fails.
bool StoreLinkMapping(const std::array<QString, 15>& routes);

/// What the mapping window's picture shows.
struct LinkPicture {
    QString title;                               ///< "Primary Link Card " and the slot
    std::array<bool, 3> present{};               ///< secondary cards A, B, C
    std::array<int, 3> cardSlots{};              ///< their slots
    std::array<QString, 3> feed;                 ///< labels of primary ports P2, P3, P4
    std::array<std::array<QString, 3>, 3> ports; ///< labels of ports P2..P4 of A, B, C
};
/// The picture set up for a choice, with no route drawn yet.
LinkPicture SetupLinkPicture(const LinkChoice& choice);
/// Redraws every label from the grid's route texts (row i = slot i + 1).
void UpdateLinkPicture(LinkPicture& picture, std::span<const QString> routes);
/// Appends a slot to the label the route names; any other text adds nothing.
void AddToLinkLabel(LinkPicture& picture, const QString& route, int slot);

} // namespace qmb
