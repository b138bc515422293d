#pragma once
// PlayerUI: the player's health display; it has no content. Held by Player. Nothing in the game
// uses it yet.
class PlayerUI {};
