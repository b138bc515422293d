#pragma once
// PlayerUI: the player's health display; it has no content. Held by Player.
class PlayerUI {};
