// The script verb "FRAME hit X Y R": a hit without a weapon, for testing and demos. It casts the
// main camera's ray through window pixel (X, Y) (lower-left origin) against the doll's skin and,
// when a ball is there, posts BulletHit with that ball and radius R, then HitComplete, exactly as
// a weapon's contact would.
#pragma once

/// Register the verb with the input scripts.
void RegisterHitVerb();
