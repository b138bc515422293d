package com.pyrrel.minigame;

/** An activity of an older contract: it lacks getInfo. */
public class MessageMaster {
    public void SendGameMessageToPlatform(int id, String payload) {}

    public static native void OnMessageFromPlatform2Game(String json);
}
