// JSON writer for the world state: camera, counters, captions, every actor and sprite slot.
#include "app/StateJson.h"

#include <cmath>
#include <cstdio>

#include "app/Form1.h"
#include "world/World.h"

namespace mirt {

namespace {

class TJsonWriter {
public:
    std::string Text;

    void Key(const char* name) {
        Separate();
        Text += '"';
        Text += name;
        Text += "\":";
        PendingComma = false;
    }
    void Float(float value) {
        char digits[32];
        if (std::isfinite(value))
            std::snprintf(digits, sizeof digits, "%.9g", static_cast<double>(value));
        else
            std::snprintf(digits, sizeof digits, "null");
        Raw(digits);
    }
    void Integer(long long value) { Raw(std::to_string(value)); }
    void String(const char* value) {
        Separate();
        Text += '"';
        for (const char* p = value; *p; ++p) {
            if (*p == '"' || *p == '\\')
                Text += '\\';
            Text += *p;
        }
        Text += '"';
        PendingComma = true;
    }
    void Null() { Raw("null"); }
    void Open(char bracket) {
        Separate();
        Text += bracket;
        PendingComma = false;
    }
    void Close(char bracket) {
        Text += bracket;
        PendingComma = true;
    }

private:
    void Raw(const std::string& value) {
        Separate();
        Text += value;
        PendingComma = true;
    }
    void Separate() {
        if (PendingComma)
            Text += ',';
    }
    bool PendingComma = false;
};

const char* ImageName(const TSpriteImage* image) {
    if (image == &TreeImage)
        return "TreeImage";
    if (image == &UnitImage1)
        return "UnitImage1";
    if (image == &UnitImage2)
        return "UnitImage2";
    if (image == &UnitImage3)
        return "UnitImage3";
    if (image == &UnitImage4)
        return "UnitImage4";
    return nullptr;
}

void WriteActor(TJsonWriter& json, int slot, const TActor& actor) {
    json.Open('{');
    json.Key("Slot"), json.Integer(slot);
    json.Key("Active"), json.Integer(actor.Active);
    json.Key("SpriteIndex"), json.Integer(actor.SpriteIndex);
    json.Key("X"), json.Float(actor.X);
    json.Key("Y"), json.Float(actor.Y);
    json.Key("Z"), json.Float(actor.Z);
    json.Key("ClimbRate"), json.Float(actor.ClimbRate);
    json.Key("Heading"), json.Float(actor.Heading);
    json.Key("TurnRate"), json.Float(actor.TurnRate);
    json.Key("TurnInput"), json.Float(actor.TurnInput);
    json.Key("Speed"), json.Float(actor.Speed);
    json.Key("Thrust"), json.Float(actor.Thrust);
    json.Key("Bounced"), json.Integer(actor.Bounced);
    json.Key("Kind"), json.Integer(actor.Kind);
    json.Key("Target");
    json.Open('{');
    json.Key("X"), json.Float(actor.Target.X);
    json.Key("Y"), json.Float(actor.Target.Y);
    json.Key("Active"), json.Integer(actor.Target.Active);
    json.Close('}');
    json.Close('}');
}

void WriteSprite(TJsonWriter& json, int slot, const TSprite& sprite) {
    json.Open('{');
    json.Key("Slot"), json.Integer(slot);
    json.Key("Active"), json.Integer(sprite.Active);
    json.Key("X"), json.Float(sprite.X);
    json.Key("Y"), json.Float(sprite.Y);
    json.Key("Z"), json.Float(sprite.Z);
    json.Key("Size"), json.Float(sprite.Size);
    json.Key("ScreenX"), json.Integer(sprite.ScreenX);
    json.Key("ScreenY"), json.Integer(sprite.ScreenY);
    json.Key("ScreenSize"), json.Integer(sprite.ScreenSize);
    json.Key("Depth"), json.Integer(sprite.Depth);
    json.Key("Image");
    if (const char* name = ImageName(sprite.Image))
        json.String(name);
    else
        json.Null();
    json.Close('}');
}

} // namespace

std::string WorldStateJson(const TForm1& form) {
    TJsonWriter json;
    json.Open('{');
    json.Key("FrameCount"), json.Integer(FrameCount);
    json.Key("FieldOfView"), json.Float(FieldOfView);
    json.Key("CameraX"), json.Float(CameraX);
    json.Key("CameraY"), json.Float(CameraY);
    json.Key("CameraZ"), json.Float(CameraZ);
    json.Key("CameraHeading"), json.Float(CameraHeading);
    json.Key("ProjectionScale"), json.Float(ProjectionScale);
    json.Key("RandomState"), json.Integer(RandomState);
    json.Key("PlayerIndex"), json.Integer(PlayerIndex);
    json.Key("Caption"), json.String(form.Caption);
    json.Key("Button1Caption"), json.String(form.Button1.Caption);
    json.Key("Actors");
    json.Open('[');
    for (int i = 0; i < ActorSlots; ++i)
        WriteActor(json, i, Actors[i]);
    json.Close(']');
    json.Key("Sprites");
    json.Open('[');
    for (int i = 0; i < SpriteSlots; ++i)
        WriteSprite(json, i, Sprites[i]);
    json.Close(']');
    json.Close('}');
    json.Text += '\n';
    return json.Text;
}

} // namespace mirt
