#version 120
// A struck character flashes: its colours pushed almost to white, flickering
// a little, with the sprite's own outline (alpha) kept.
uniform sampler2D texture;
uniform float u_time;
uniform vec4 u_color;

void main()
{
    vec4 base = texture2D(texture, gl_TexCoord[0].xy) * gl_Color;
    float flicker = 0.5 + 0.5 * sin(u_time * 60.0);
    float amount = 0.75 + 0.2 * flicker;
    vec3 flashed = mix(base.rgb, vec3(1.0, 0.97, 0.92), amount);
    gl_FragColor = vec4(flashed * u_color.rgb, base.a * u_color.a);
}
