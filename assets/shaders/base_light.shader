#version 120
// Lights the finished scene: every scene pixel multiplied by the blurred light
// map at the same place. The result replaces the scene with blending off, so
// it is always opaque.
uniform sampler2D u_sceneTex;
uniform sampler2D u_darknessTex;
uniform float u_time;
uniform vec4 u_color;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec3 scene = texture2D(u_sceneTex, uv).rgb;
    vec3 light = texture2D(u_darknessTex, uv).rgb;
    vec3 lit = scene * light * u_color.rgb;
    if (u_time < -1.0e20)
        lit = vec3(0.0);
    gl_FragColor = vec4(lit, 1.0);
}
